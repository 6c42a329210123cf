/*
 * Converts a canvas to 8-bit RGBA and saves it as a PNG, creating the target folder first and
 * throwing if saving fails.
 */
#include <stdexcept>

#include "engine/render/Bitmap.h"
#include "tools/sprites/Canvas.h"

namespace bs::sprites {

void WritePng(const std::filesystem::path& path, const Canvas& canvas) {
    // A bare file name has no parent folder to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    Bitmap image(canvas.Width(), canvas.Height());
    image.Pixels() = canvas.ToRgba8();
    std::string error;
    if (!image.SavePng(path.string(), &error, PngCompression::Smallest)) throw std::runtime_error(error);
}

}  // namespace bs::sprites
