/*
 * Supplies the default route for raw pixels: check the byte count, copy into a Bitmap, then hand
 * over to the backend's own CreateTexture.
 */
#include "engine/render/RenderBackend.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace bs {

TextureId RenderBackend::CreateTextureFromPixels(int width, int height, std::span<const uint8_t> rgba) {
    // The count must match exactly: a 2x3 image needs 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        Log::Error("RenderBackend: " + std::to_string(rgba.size()) + " bytes are not a " + std::to_string(width) + "x" +
                   std::to_string(height) + " RGBA image");
        return 0;
    }
    Bitmap image(width, height);
    std::copy(rgba.begin(), rgba.end(), image.Data());
    return CreateTexture(image);
}

}  // namespace bs
