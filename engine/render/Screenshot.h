#pragma once
#include <string>

#include "engine/render/RenderBackend.h"

namespace bs {

// Reads the backend's current frame and saves it as PNG (atomically). Call it before EndFrame.
// Failures are logged and return false.
bool SaveScreenshot(RenderBackend& backend, const std::string& path);

}  // namespace bs
