#pragma once

namespace bs {

// Registers the ads, analytics and promotion banner components for scene files.
void RegisterServicesComponents();

}  // namespace bs
