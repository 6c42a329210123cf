#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace bs {

// One pixel as stored in an Bitmap: straight (non-premultiplied) alpha.
struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

class Bitmap;
// What a decode gives: an image, or the Error that names the source ("<path>: <reason>"):
// ErrorKind::Io when the file cannot be read, Format for anything that is not a sound PNG, Unsupported
// for an image larger than the game takes.
using BitmapResult = Result<Bitmap>;

// How hard the one PNG writer works: Default for screenshots and tools at run time, Smallest (zlib level
// 9, every row filter tried) for the generated sprites the game ships.
enum class PngCompression { Default, Smallest };

// An RGBA8 pixel buffer: rows top to bottom, 4 bytes per pixel (R, G, B, A), no row padding.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Rgba8 fill = {});

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width == 0 || _height == 0; }
    size_t Stride() const { return size_t(_width) * 4; }

    uint8_t* Data() { return _pixels.data(); }
    const uint8_t* Data() const { return _pixels.data(); }
    std::vector<uint8_t>& Pixels() { return _pixels; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }

    // Unchecked in release builds: callers stay inside 0..Width-1, 0..Height-1.
    Rgba8 GetPixel(int x, int y) const {
        const uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void SetPixel(int x, int y, Rgba8 c) {
        uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    void Fill(Rgba8 c);
    // Reallocates only when the pixel count grows. The old bytes stay where they were, so fill or draw after it.
    void Resize(int width, int height);

    bool operator==(const Bitmap&) const = default;

    // Any PNG (palette, grey, 16-bit, interlaced) comes back as 8-bit RGBA.
    static BitmapResult LoadPng(const std::string& path);
    static BitmapResult LoadPngFromMemory(std::span<const uint8_t> bytes, const std::string& source = "<memory>");

    // The one PNG writer: an 8-bit RGBA PNG; empty on failure (with the reason in *error).
    std::vector<uint8_t> EncodePng(std::string* error = nullptr, PngCompression level = PngCompression::Default) const;
    // Encodes and writes with AtomicFile (a temporary beside `path`, renamed over it): a reader never sees
    // half a file. The reason in *error names the path.
    bool SavePng(const std::string& path, std::string* error = nullptr,
                 PngCompression level = PngCompression::Default) const;

private:
    int _width = 0, _height = 0;
    std::vector<uint8_t> _pixels;
};

}  // namespace bs
