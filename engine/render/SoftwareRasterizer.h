#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/DrawList.h"

namespace bs {

// A texture as the software rasteriser samples it: premultiplied, so bilinear filtering does not pull the
// colour of invisible texels into a sprite's edge.
struct RasterTexture {
    int width = 0, height = 0;
    // pixel::Pack order, premultiplied, with a one-texel border copied from the edge: a bilinear footprint
    // then never needs its corners clamped.
    std::vector<uint32_t> texels;
    int stride = 0;  // width + 2

    static RasterTexture FromImage(const Bitmap& image);
    // Refills from an image, keeping the texel storage when the size allows (pictures that change every frame).
    void Assign(const Bitmap& image);
};

// Half-open pixel rectangle [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Fills one triangle into `target`, limited to `box` (which must lie inside the target).
// Pixel centres sit at +0.5; corners snap to 1/256 pixel; a centre exactly on an edge belongs to the triangle
// only on its top or left edge, so triangles that share an edge never both draw a pixel. Colour and UV are
// interpolated linearly in screen space; texels are bilinear with clamped edges; blending is source over.
// Returns false, drawing nothing, when a corner is not finite.
bool RasterizeTriangle(Bitmap& target, const PixelBox& box, const DrawVertex& a, const DrawVertex& b,
                       const DrawVertex& c, const RasterTexture* texture);

}  // namespace bs
