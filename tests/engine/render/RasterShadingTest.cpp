// What a drawn pixel looks like: interpolated colour, blending, texture sampling, draw order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/OffscreenBackend.h"
#include "engine/render/Quads.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace bs {
namespace {

using test::Near;
using test::V;

class RasterShading : public ::testing::Test {
protected:
    RasterShading() : backend(64, 64) {}

    void Render(Color clear = Color::Black()) {
        backend.BeginFrame(clear);
        backend.Draw(list);
    }
    Rgba8 Px(int x, int y) const { return backend.Target().GetPixel(x, y); }

    OffscreenBackend backend;
    DrawList list;
};

TEST_F(RasterShading, ColourIsInterpolatedLinearlyAtPixelCentres) {
    // Red ramps 0 -> 1 left to right, green 0 -> 1 top to bottom, over a 64 x 64 quad.
    list.AddQuad(V(0, 0, {0, 0, 0, 1}), V(64, 0, {1, 0, 0, 1}), V(64, 64, {1, 1, 0, 1}), V(0, 64, {0, 1, 0, 1}));
    Render();
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 5) {
            const Rgba8 want{uint8_t(std::lround((x + 0.5) / 64 * 255)), uint8_t(std::lround((y + 0.5) / 64 * 255)),
                             0, 255};
            ASSERT_TRUE(Near(Px(x, y), want)) << "at " << x << "," << y;
        }
}

TEST_F(RasterShading, TriangleCornerColoursMixByBarycentricWeight) {
    const uint32_t a = list.AddVertex(V(0, 0, {1, 0, 0, 1}));
    const uint32_t b = list.AddVertex(V(60, 0, {0, 1, 0, 1}));
    const uint32_t c = list.AddVertex(V(0, 60, {0, 0, 1, 1}));
    list.AddTriangle(a, b, c);
    Render();
    // Pixel (x, y) has centre (x + .5, y + .5): green weight cx / 60, blue weight cy / 60, red the rest.
    const int pixels[][2] = {{0, 0}, {19, 19}, {29, 0}, {0, 29}, {45, 10}, {5, 50}};
    for (const auto& p : pixels) {
        const double g = (p[0] + 0.5) / 60, b = (p[1] + 0.5) / 60, r = 1 - g - b;
        const Rgba8 want{uint8_t(std::lround(r * 255)), uint8_t(std::lround(g * 255)), uint8_t(std::lround(b * 255)),
                         255};
        EXPECT_TRUE(Near(Px(p[0], p[1]), want)) << "at " << p[0] << "," << p[1];
    }
}

struct BlendCase {
    const char* name;
    Color clear;
    std::vector<Color> layers;  // drawn in order over the clear colour
    Rgba8 want;
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class RasterBlend : public RasterShading, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(RasterBlend, SourceOverInStraightAlpha) {
    const BlendCase& c = GetParam();
    for (const Color& layer : c.layers) AddRectQuad(list, 0, {8, 8, 16, 16}, layer);
    Render(c.clear);
    EXPECT_TRUE(Near(Px(10, 10), c.want));
    EXPECT_TRUE(Near(Px(40, 40), Rgba8{uint8_t(std::lround(c.clear.r * 255)), uint8_t(std::lround(c.clear.g * 255)),
                                       uint8_t(std::lround(c.clear.b * 255)), uint8_t(std::lround(c.clear.a * 255))},
                     0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RasterBlend,
    ::testing::Values(
        BlendCase{"OpaqueReplaces", {0, 0, 1, 1}, {{1, 0, 0, 1}}, {255, 0, 0, 255}},
        BlendCase{"HalfOverOpaque", {0, 0, 1, 1}, {{1, 0, 0, 0.5f}}, {128, 0, 127, 255}},
        BlendCase{"QuarterOverOpaque", {0, 0, 0, 1}, {{1, 1, 1, 0.25f}}, {64, 64, 64, 255}},
        // Over a transparent target the colour stays the source's, only alpha accumulates.
        BlendCase{"HalfOverTransparent", {0, 0, 0, 0}, {{1, 0, 0, 0.5f}}, {255, 0, 0, 128}},
        BlendCase{"TwoHalvesOverTransparent", {0, 0, 0, 0}, {{1, 1, 1, 0.5f}, {1, 1, 1, 0.5f}}, {255, 255, 255, 191}},
        // Red 50% under blue 50%, on nothing: alpha .75, colour weighted 1/3 red, 2/3 blue.
        BlendCase{"TwoColoursOverTransparent", {0, 0, 0, 0}, {{1, 0, 0, 0.5f}, {0, 0, 1, 0.5f}}, {85, 0, 170, 191}},
        BlendCase{"HalfOverHalf", {0, 1, 0, 0.5f}, {{1, 0, 0, 0.5f}}, {170, 85, 0, 191}},
        BlendCase{"InvisibleLeavesTarget", {0.2f, 0.4f, 0.6f, 1}, {{1, 1, 1, 0}}, {51, 102, 153, 255}},
        // Out-of-range colours clamp rather than wrap.
        BlendCase{"ClampsOutOfRange", {0, 0, 0, 1}, {{2, -1, 0.5f, 3}}, {255, 0, 128, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 2 x 2 texture: red, green / blue, white.
Bitmap Checker() {
    Bitmap img(2, 2);
    img.SetPixel(0, 0, {255, 0, 0, 255});
    img.SetPixel(1, 0, {0, 255, 0, 255});
    img.SetPixel(0, 1, {0, 0, 255, 255});
    img.SetPixel(1, 1, {255, 255, 255, 255});
    return img;
}

TEST_F(RasterShading, TextureDrawnOneToOneReproducesTexels) {
    const Bitmap pattern = test::Pattern(13, 9);
    const TextureId tex = backend.CreateTexture(pattern);
    AddRectQuad(list, tex, {20, 30, 13, 9}, Color::White());
    Render(Color::White());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) {
            const Rgba8 t = pattern.GetPixel(x, y);
            // Over white: colour * alpha + 255 * (1 - alpha).
            auto over = [&](uint8_t c) { return uint8_t(std::lround((c * t.a + 255.0 * (255 - t.a)) / 255)); };
            ASSERT_TRUE(Near(Px(20 + x, 30 + y), {over(t.r), over(t.g), over(t.b), 255})) << x << "," << y;
        }
}

TEST_F(RasterShading, MagnifiedTextureIsBilinearBetweenTexelCentres) {
    AddRectQuad(list, backend.CreateTexture(Checker()), {0, 0, 8, 8}, Color::White());
    Render();
    // 8 px over 2 texels puts the texel centres at x = 2 and 6: pixel x samples texel coordinate
    // (x + .5) / 4 - .5, clamped at the edges.
    struct Probe {
        int x, y;
        Rgba8 want;
    };
    const Probe probes[] = {
        {0, 0, {255, 0, 0, 255}},      // clamped corner: pure red
        {1, 1, {255, 0, 0, 255}},      // still left of the first centre
        {7, 0, {0, 255, 0, 255}},      // clamped right: pure green
        {0, 7, {0, 0, 255, 255}},      // clamped bottom: pure blue
        {7, 7, {255, 255, 255, 255}},  // white corner
        {3, 0, {159, 96, 0, 255}},     // 3/8 of the way red -> green
        {4, 0, {96, 159, 0, 255}},     // 5/8
        {0, 3, {159, 0, 96, 255}},     // red -> blue
        {3, 3, {135, 96, 96, 255}},    // all four texels: red .39, green .23, blue .23, white .14
    };
    for (const Probe& p : probes) EXPECT_TRUE(Near(Px(p.x, p.y), p.want)) << "at " << p.x << "," << p.y;
}

TEST_F(RasterShading, VertexColourTintsTheTexture) {
    Bitmap white(4, 4, {255, 255, 255, 255});
    AddRectQuad(list, backend.CreateTexture(white), {0, 0, 4, 4}, {1, 0.5f, 0, 1});
    AddRectQuad(list, backend.CreateTexture(Checker()), {10, 0, 2, 2}, {0.5f, 0.5f, 0.5f, 1});
    Render();
    EXPECT_TRUE(Near(Px(1, 1), {255, 128, 0, 255}));
    EXPECT_TRUE(Near(Px(10, 0), {128, 0, 0, 255}));
    EXPECT_TRUE(Near(Px(11, 1), {128, 128, 128, 255}));
}

TEST_F(RasterShading, TranslucentTexelsDoNotDarkenFilteredEdges) {
    // Opaque red beside a fully transparent blue texel (what image editors leave behind). Filtering straight
    // colours would pull the invisible blue into the edge and darken it; the edge must stay pure red.
    Bitmap img(2, 1);
    img.SetPixel(0, 0, {255, 0, 0, 255});
    img.SetPixel(1, 0, {0, 0, 255, 0});
    const TextureId tex = backend.CreateTexture(img);
    // 4 px wide: pixel 1 samples texel coordinate .25 (75% red), pixel 2 .75 (25% red).
    AddRectQuad(list, tex, {0, 0, 4, 1}, Color::White());
    Render({1, 1, 1, 1});
    EXPECT_TRUE(Near(Px(1, 0), {255, 64, 64, 255}));
    EXPECT_TRUE(Near(Px(2, 0), {255, 191, 191, 255}));
    // Over transparency the colour stays red and only the alpha falls off.
    Render(Color::Clear());
    EXPECT_TRUE(Near(Px(1, 0), {255, 0, 0, 191}));
    EXPECT_TRUE(Near(Px(2, 0), {255, 0, 0, 64}));
}

TEST_F(RasterShading, LaterTrianglesAndCommandsDrawOnTop) {
    const TextureId red = backend.CreateTexture(Bitmap(1, 1, {255, 0, 0, 255}));
    AddRectQuad(list, 0, {0, 0, 20, 20}, {0, 1, 0, 1});     // green, back
    AddRectQuad(list, 0, {10, 0, 20, 20}, {0, 0, 1, 1});    // blue, same command, later
    AddRectQuad(list, red, {0, 10, 15, 20}, Color::White());  // red, a later command
    AddRectQuad(list, 0, {5, 15, 5, 5}, {1, 1, 1, 1});      // white, back to untextured
    ASSERT_EQ(list.commands.size(), 3u);
    Render();
    EXPECT_EQ(Px(5, 5), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(Px(15, 5), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(Px(12, 12), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(Px(7, 17), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(Px(25, 25), (Rgba8{0, 0, 0, 255}));
}

}  // namespace
}  // namespace bs
