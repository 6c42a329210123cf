#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/sprites/Paint.h"
#include "tools/sprites/Shape.h"

namespace bs::sprites {

// An RGBA picture that shapes are painted onto, antialiased: every pixel row is sampled on four
// sub-scanlines and each is covered exactly along x, so edges get smooth partial coverage.
class Canvas {
public:
    Canvas(int width, int height, Color background = Color::Clear());

    int Width() const { return _width; }
    int Height() const { return _height; }

    // Paints `paint` through `shape` over what is there (source-over), scaled by `opacity`.
    void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    // Paints everywhere.
    void FillAll(const Paint& paint, float opacity = 1.0f);

    // Straight (not premultiplied) 8-bit RGBA, row by row.
    std::vector<uint8_t> ToRgba8() const;
    Color PixelAt(int x, int y) const;  // premultiplied

private:
    static constexpr int SUBSAMPLES = 4;
    void Blend(int x, int y, const Color& premultiplied, float alpha);

    int _width, _height;
    std::vector<Color> _pixels;  // premultiplied
    std::vector<float> _cover, _delta;
};

// Writes an 8-bit RGBA PNG with the engine's PNG writer at its smallest (Bitmap::SavePng, atomically);
// throws std::runtime_error on failure.
void WritePng(const std::filesystem::path& path, const Canvas& canvas);

}  // namespace bs::sprites
