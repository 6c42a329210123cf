#pragma once
#include "engine/math/Vector2.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRasterizer.h"

namespace bs {

// The area in pixels of triangle abc inside `box` (window pixels, top-left origin): what a rasteriser fills for it
// there, to within the pixels along its edges. Summed over a frame's triangles it gives the frame's overdraw, a figure
// that depends on the draw list only, not on how fast the machine is.
double TriangleAreaInBox(Vector2 a, Vector2 b, Vector2 c, const PixelBox& box);

// The window bounds of the part of triangle abc whose texture coordinates lie in [u0, u1] x [v0, v1]:
// where a texture whose texels outside that box are all transparent can change any pixel. False when
// no part of it does.
struct Bounds {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
bool TexturedBounds(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, float u0, float v0, float u1,
                    float v1, Bounds& out);

}  // namespace bs
