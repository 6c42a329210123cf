#pragma once

namespace bs {

// Registers the scroller's component types for scene files.
void RegisterScrollerComponents();

}  // namespace bs
