#pragma once

namespace bs {

// Registers the input area's scene components (Camera) with the component registry.
void RegisterInputComponents();

}  // namespace bs
