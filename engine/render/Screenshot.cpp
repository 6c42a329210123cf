/*
 * Reads the backend's frame into a Bitmap and writes it to disk, stopping at the first step that
 * fails.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"

namespace bs {

bool SaveScreenshot(RenderBackend& backend, const std::string& path) {
    Bitmap frame;
    // A successful read without pixels also counts as failure.
    if (!backend.ReadPixels(frame) || frame.Empty()) {
        Log::Error("Screenshot: cannot read the frame for " + path);
        return false;
    }
    std::string error;
    if (!frame.SavePng(path, &error)) {
        Log::Error("Screenshot: " + error);
        return false;
    }
    return true;
}

}  // namespace bs
