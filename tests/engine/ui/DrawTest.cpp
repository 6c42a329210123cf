/*
 * Paints UI graphics into a draw list with fake textures and checks the resulting vertices,
 * texture coordinates, colours and commands. A typical test builds nodes, steps a frame so layout
 * settles, calls Paint and then reads the list. Expected positions are worked out by hand in
 * window pixels, with y down, while the nodes are placed in UI units with y up from the canvas
 * centre. Tests that loop over cases mostly destroy their nodes after each one, because anything
 * left in the tree would be painted again and upset the counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

using test::FakeTextures;
using test::UiFixture;

// Starts inside out, so the first point sets both corners and no special case is needed. With no
// points it stays inverted.
struct Bounds {
    Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
};

class DrawTest : public UiFixture {
protected:
    void Paint() {
        // Clearing first makes counts and vertex indices describe a single paint.
        list.Clear();
        painter.Paint(list, textures, camera);
    }
    // Window-pixel bounds of the vertices of one painted graphic (in paint order).
    Bounds BoundsOf(size_t command) const {
        Bounds b;
        // Graphics that share a texture can be merged into one command, and then these bounds
        // cover them all. Use it where the command holds a single graphic, or split the vertices
        // by hand as the aspect test does.
        const DrawCommand& cmd = list.commands.at(command);
        for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
            Vector2 p = list.vertices[list.indices[i]].position;
            b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y)};
            b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y)};
        }
        return b;
    }
    DrawList list;
    UiPainter painter;
    FakeTextures textures;
};

TEST_F(DrawTest, ImageRectLandsOnItsWindowPixels) {
    struct Case {
        int width, height;
        float pixelsPerUnit;
    };
    // The scale follows the window height: 540 / 1080 gives 0.5, while the wider 2560x1080 window
    // stays at 1.
    for (Case c : {Case{1920, 1080, 1}, Case{960, 540, 0.5f}, Case{2560, 1080, 1}}) {
        engine->SetScreenSize(c.width, c.height);
        Image* img = AddImage("img", nullptr, {100, 50}, {200, 100});
        Step();
        Paint();
        SCOPED_TRACE(c.width);
        ASSERT_EQ(painter.PaintedCount(), 1u);
        Bounds b = BoundsOf(0);
        // Centred on (100, 50) with size 200 x 100, the image reaches from 0 to 200 right of the
        // centre and from 0 to 100 above it. At half scale in 960x540 that is x 480 to 580 and y
        // 220 to 270.
        float k = c.pixelsPerUnit, cx = c.width * 0.5f, cy = c.height * 0.5f;
        // UI y goes up, window y goes down from the top.
        EXPECT_NEAR(b.lo.x, cx + 0 * k, 1e-2f);
        EXPECT_NEAR(b.hi.x, cx + 200 * k, 1e-2f);
        EXPECT_NEAR(b.lo.y, cy - 100 * k, 1e-2f);
        EXPECT_NEAR(b.hi.y, cy - 0 * k, 1e-2f);
        Object::DestroyImmediate(img->GetNode());
    }
}

TEST_F(DrawTest, ImageQuadCarriesUvsFromTheTopLeftAndTheSpriteTexture) {
    Image* img = AddImage("img", nullptr, {0, 0}, {100, 100});
    // Four bytes for each of the 2 x 2 pixels make 16.
    img->sprite = Sprite::FromPixels("art/star.png", 2, 2, std::vector<uint8_t>(16, 255));
    Step();
    Paint();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, FakeTextures::SPRITE_TEXTURE);
    EXPECT_EQ(textures.spriteRequests, std::vector<std::string>{"art/star.png"});
    ASSERT_EQ(list.vertices.size(), 4u);
    // A 100-unit square centred in 1920x1080 has its top-left at (910, 490), so the expected
    // coordinates follow from each vertex's position, whatever order the vertices come in.
    for (const DrawVertex& v : list.vertices) {
        // The window's top-left corner of the quad samples the texture's top-left.
        float u = (v.position.x - 910) / 100, w = (v.position.y - 490) / 100;
        EXPECT_NEAR(v.uv.x, u, 1e-4f);
        EXPECT_NEAR(v.uv.y, w, 1e-4f);
    }
}

TEST_F(DrawTest, PreserveAspectFitsTheSpriteInsideTheRect) {
    Image* wide = AddImage("wide", nullptr, {0, 0}, {100, 100});
    wide->sprite = Sprite::FromPixels("wide", 4, 2, std::vector<uint8_t>(32, 255));
    wide->preserveAspect = true;
    Image* tall = AddImage("tall", nullptr, {300, 0}, {100, 100});
    tall->sprite = Sprite::FromPixels("tall", 1, 4, std::vector<uint8_t>(16, 255));
    tall->preserveAspect = true;
    Step();
    Paint();
    // Both quads share one texture and so one command: split them by vertices.
    ASSERT_EQ(list.vertices.size(), 8u);
    // Takes four vertices from the given start; images are painted in creation order here, so 0 is
    // the wide one and 4 the tall one.
    auto quad = [&](size_t first) {
        Bounds b;
        for (size_t i = first; i < first + 4; ++i) {
            Vector2 p = list.vertices[i].position;
            b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y)};
            b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y)};
        }
        return b;
    };
    Bounds a = quad(0), b = quad(4);
    // The 4:2 sprite is limited by width, giving 100 x 50, and the 1:4 sprite by height, giving 25
    // x 100. Each is centred in its rect, the second at 960 + 300 = 1260.
    EXPECT_NEAR(a.hi.x - a.lo.x, 100, 1e-3f);
    EXPECT_NEAR(a.hi.y - a.lo.y, 50, 1e-3f);
    EXPECT_NEAR((a.lo.y + a.hi.y) / 2, 540, 1e-3f) << "centred";
    EXPECT_NEAR(b.hi.x - b.lo.x, 25, 1e-3f);
    EXPECT_NEAR(b.hi.y - b.lo.y, 100, 1e-3f);
    EXPECT_NEAR((b.lo.x + b.hi.x) / 2, 1260, 1e-3f);
}

// A covering image fills its whole rect and crops the sprite's overflow symmetrically through the
// texture coordinates, so both renderers draw it the same; a sprite of the rect's own shape is whole.
TEST_F(DrawTest, CoverRectFillsTheRectAndCropsTheSpriteEvenly) {
    struct Case {
        int spriteW, spriteH;
        Vector2 rect;
        Vector2 uvMin, uvMax;
    };
    // The visible share of the cropped axis is the ratio of the two aspects, with the rest split
    // evenly. For 16:9 art in a 21:9 rect that is 16/21 = 0.762 of the height, leaving 0.119 cut
    // at top and bottom.
    const Case cases[] = {
        {4, 2, {100, 100}, {0.25f, 0}, {0.75f, 1}},      // wider sprite: left and right cropped
        {1, 4, {100, 100}, {0, 0.375f}, {1, 0.625f}},    // taller sprite: top and bottom cropped
        {16, 9, {210, 90}, {0, 0.1190476f}, {1, 0.8809524f}},  // 16:9 art in a 21:9 window
        {16, 9, {160, 90}, {0, 0}, {1, 1}},              // the same shape: nothing cropped
    };
    for (const Case& c : cases) {
        Image* img = AddImage("cover", nullptr, {0, 0}, c.rect);
        img->sprite = Sprite::FromPixels("art", c.spriteW, c.spriteH,
                                         std::vector<uint8_t>(size_t(4 * c.spriteW * c.spriteH), 255));
        img->coverRect = true;
        // Both flags are set on purpose: preserveAspect alone would shrink the quad, and the size
        // checks below would fail.
        img->preserveAspect = true;  // cover wins
        Step();
        Paint();
        ASSERT_EQ(list.vertices.size(), 4u);
        // The first pair of corners gathers positions and the second texture coordinates, so the
        // test needs no vertex order.
        Bounds b, uv;
        for (const DrawVertex& v : list.vertices) {
            b.lo = {std::min(b.lo.x, v.position.x), std::min(b.lo.y, v.position.y)};
            b.hi = {std::max(b.hi.x, v.position.x), std::max(b.hi.y, v.position.y)};
            uv.lo = {std::min(uv.lo.x, v.uv.x), std::min(uv.lo.y, v.uv.y)};
            uv.hi = {std::max(uv.hi.x, v.uv.x), std::max(uv.hi.y, v.uv.y)};
        }
        EXPECT_NEAR(b.hi.x - b.lo.x, c.rect.x, 1e-3f) << c.spriteW << "x" << c.spriteH << " fills the rect";
        EXPECT_NEAR(b.hi.y - b.lo.y, c.rect.y, 1e-3f);
        EXPECT_NEAR(uv.lo.x, c.uvMin.x, 1e-4f);
        EXPECT_NEAR(uv.lo.y, c.uvMin.y, 1e-4f);
        EXPECT_NEAR(uv.hi.x, c.uvMax.x, 1e-4f);
        EXPECT_NEAR(uv.hi.y, c.uvMax.y, 1e-4f);
        Object::DestroyImmediate(img->GetNode());
    }
}

TEST_F(DrawTest, GroupAlphaMultipliesDownTheTree) {
    struct Case {
        float outer, inner;
        bool innerIgnoresParents;
        float colourAlpha;
        float expected;
    };
    // Alphas multiply: 0.5 * 0.5 * 0.8 = 0.2. With the parents ignored, the outer 0.5 drops out
    // and 0.4 is left.
    const Case cases[] = {
        {1, 1, false, 1, 1},         {0.5f, 1, false, 1, 0.5f},       {0.5f, 0.5f, false, 0.8f, 0.2f},
        {0.5f, 0.4f, true, 1, 0.4f}, {0.25f, 1, false, 0.5f, 0.125f},
    };
    for (const Case& c : cases) {
        Node* outer = MakeNode("outer", canvasNode);
        outer->AddComponent<CanvasGroup>()->alpha = c.outer;
        Node* inner = MakeNode("inner", outer);
        auto* g = inner->AddComponent<CanvasGroup>();
        g->alpha = c.inner;
        g->ignoreParentGroups = c.innerIgnoresParents;
        Image* img = AddImage("img", inner);
        img->SetColor({1, 0.5f, 0.25f, c.colourAlpha});
        Step();
        Paint();
        ASSERT_EQ(list.vertices.size(), 4u);
        for (const DrawVertex& v : list.vertices) {
            EXPECT_NEAR(v.color.a, c.expected, 1e-6f) << c.outer << " " << c.inner;
            EXPECT_EQ(v.color.g, 0.5f) << "group alpha leaves the colour";
        }
        // The group's share excludes the image's own alpha, so it is divided out: 0.2 / 0.8 =
        // 0.25.
        EXPECT_NEAR(CanvasGroup::GroupAlpha(img->GetNode()), c.expected / c.colourAlpha, 1e-6f);
        // Destroying the outer node takes the inner group and the image with it.
        Object::DestroyImmediate(outer);
    }
}

TEST_F(DrawTest, PaintOrderFollowsSortKeysAndSkipsHiddenGraphics) {
    Image* first = AddImage("first", nullptr);
    Node* lifted = MakeNode("lifted", canvasNode);
    // Order 3 puts top last although it is created before second.
    auto* liftCanvas = lifted->AddComponent<Canvas>();
    liftCanvas->overrideSorting = true;
    liftCanvas->sortingOrder = 3;
    Image* top = AddImage("top", lifted);
    Image* second = AddImage("second", nullptr);
    Image* invisible = AddImage("invisible", nullptr);
    // Zero alpha and a disabled component are two separate reasons to skip a graphic; both must
    // leave the count at 3.
    invisible->SetAlpha(0);
    Image* off = AddImage("off", nullptr);
    off->SetEnabled(false);
    first->SetColor({1, 0, 0, 1});
    second->SetColor({0, 1, 0, 1});
    top->SetColor({0, 0, 1, 1});
    Step();
    Paint();
    ASSERT_EQ(painter.PaintedCount(), 3u);
    ASSERT_EQ(list.vertices.size(), 12u);
    // Plain images have four vertices each, so 0, 4 and 8 are the first vertices of the three in
    // paint order.
    EXPECT_EQ(list.vertices[0].color, first->Color());
    EXPECT_EQ(list.vertices[4].color, second->Color());
    EXPECT_EQ(list.vertices[8].color, top->Color());

    liftCanvas->SetEnabled(false);  // a disabled canvas hides what is below it
    Paint();
    EXPECT_EQ(painter.PaintedCount(), 2u);
    // Disabling the root leaves nothing to paint. Neither change is followed by a step, so the
    // painter must look at the canvases' state as it paints.
    canvas->SetEnabled(false);
    Paint();
    EXPECT_EQ(painter.PaintedCount(), 0u);
}

TEST_F(DrawTest, ShapesStayInsideTheirRect) {
    Image* ellipse = AddImage("ellipse", nullptr, {0, 0}, {400, 200});
    ellipse->shape = ShapeKind::Ellipse;
    Step();
    Paint();
    ASSERT_GT(list.vertices.size(), 16u);
    // A plain shape is drawn as geometry and uses texture 0 instead of asking for a sprite.
    EXPECT_EQ(list.commands[0].texture, 0u);
    // Every rim vertex is on the ellipse (centre 960, 540; radii 200, 100); the first is the hub.
    for (size_t i = 1; i < list.vertices.size(); ++i) {
        Vector2 p = list.vertices[i].position;
        // For a point on the rim the two squared ratios add up to 1; the hub would give 0, which
        // is why the loop starts at 1.
        float e = std::pow((p.x - 960) / 200, 2.0f) + std::pow((p.y - 540) / 100, 2.0f);
        EXPECT_NEAR(e, 1, 1e-3f);
    }

    ellipse->shape = ShapeKind::RoundedRect;
    ellipse->cornerRadius = 50;
    Paint();
    float nearestToCorner = INFINITY;
    for (size_t i = 1; i < list.vertices.size(); ++i) {
        Vector2 p = list.vertices[i].position;
        // The rect is 400 x 200 about (960, 540), so its edges are x 760 and 1160, y 440 and 640.
        EXPECT_GE(p.x, 760 - 1e-3f);
        EXPECT_LE(p.x, 1160 + 1e-3f);
        EXPECT_GE(p.y, 440 - 1e-3f);
        EXPECT_LE(p.y, 640 + 1e-3f);
        nearestToCorner = std::min(nearestToCorner, Vector2::Distance(p, {1160, 440}));
    }
    // The corner is cut by an arc of radius 50: the outline passes (sqrt 2 - 1) * 50 from it.
    EXPECT_NEAR(nearestToCorner, (std::sqrt(2.0f) - 1) * 50, 1.0f);
}

TEST_F(DrawTest, ShapeSpriteScalesItsCornerRadiusWithTheRect) {
    Image* img = AddImage("img", nullptr, {0, 0}, {200, 200});
    // The radius belongs to the sprite's 100 x 100 size and grows with it: 25 * 200 / 100 = 50.
    img->sprite = Sprite::Shape(ShapeKind::RoundedRect, 100, 100, 25);  // radius 50 at this size
    Step();
    Paint();
    EXPECT_TRUE(textures.spriteRequests.empty()) << "shapes need no texture";
    float nearest = INFINITY;
    // The rect's corner in the window is (960 - 100, 540 - 100) = (860, 440). The hub needs no
    // skipping here, being much farther from the corner than the arc.
    for (const DrawVertex& v : list.vertices) nearest = std::min(nearest, Vector2::Distance(v.position, {860, 440}));
    EXPECT_NEAR(nearest, (std::sqrt(2.0f) - 1) * 50, 1.0f);
}

TEST_F(DrawTest, TextSitsInItsRectByAlignment) {
    engine->SetScreenSize(960, 540);  // half a pixel per UI unit: text is rasterised at its size on screen
    Node* n = MakeNode("label", canvasNode);
    n->SetSizeDelta({400, 200});
    auto* text = n->AddComponent<Text>();
    text->text = "abcd";  // 2 em wide, 1 em tall with the fake measure
    text->fontSize = 40;  // 20 px: the texture is 40 x 20 px, 80 x 40 UI units
    struct Case {
        TextAnchor anchor;
        float left, top;  // UI units from the rect's centre
    };
    // The text block is 80 x 40 units in a rect reaching 200 to each side and 100 up and down.
    // Right-aligned text thus starts at 200 - 80 = 120, and the top of bottom-aligned text is at
    // -100 + 40 = -60.
    const Case cases[] = {
        {TextAnchor::UpperLeft, -200, 100}, {TextAnchor::UpperCenter, -40, 100}, {TextAnchor::UpperRight, 120, 100},
        {TextAnchor::MiddleLeft, -200, 20}, {TextAnchor::MiddleCenter, -40, 20}, {TextAnchor::MiddleRight, 120, 20},
        {TextAnchor::LowerLeft, -200, -60}, {TextAnchor::LowerCenter, -40, -60}, {TextAnchor::LowerRight, 120, -60},
    };
    for (const Case& c : cases) {
        text->alignment = c.anchor;
        Step();
        // Cleared after the step so that the count covers the requests of this paint alone.
        textures.textRequests.clear();
        Paint();
        ASSERT_EQ(textures.textRequests.size(), 1u);
        EXPECT_FLOAT_EQ(textures.textRequests[0].pixelSize, 20);
        // The wrap width is asked for in pixels, like the font size: 400 units * 0.5 = 200.
        EXPECT_FLOAT_EQ(textures.textRequests[0].wrapWidth, 200);
        // The anchors run left, centre, right within each row, so the remainder by 3 is the
        // horizontal alignment. This relies on the order of both enums.
        EXPECT_EQ(int(textures.textRequests[0].align), int(c.anchor) % 3);
        ASSERT_EQ(list.vertices.size(), 4u);
        EXPECT_EQ(list.commands[0].texture, FakeTextures::TEXT_TEXTURE);
        // Window pixels: centre (480, 270), half a pixel per unit, y down.
        const DrawVertex& topLeft = list.vertices[0];
        EXPECT_NEAR(topLeft.position.x, 480 + c.left * 0.5f, 1e-3f) << int(c.anchor);
        EXPECT_NEAR(topLeft.position.y, 270 - c.top * 0.5f, 1e-3f) << int(c.anchor);
        EXPECT_EQ(topLeft.uv, (Vector2{0, 0}));
        // Vertex 2 is the corner opposite vertex 0, so the differences are the block's width and
        // height in pixels.
        EXPECT_NEAR(list.vertices[2].position.x - topLeft.position.x, 40, 1e-3f);
        EXPECT_NEAR(list.vertices[2].position.y - topLeft.position.y, 20, 1e-3f);
    }
    // Empty text must neither request a texture nor leave a quad behind.
    text->text.clear();
    textures.textRequests.clear();
    Paint();
    EXPECT_TRUE(textures.textRequests.empty());
    EXPECT_TRUE(list.vertices.empty());
}

TEST_F(DrawTest, RotatedImageIsDrawnRotated) {
    Image* img = AddImage("bar", nullptr, {0, 0}, {200, 20});
    img->GetNode()->SetLocalEulerAngles({0, 0, 90});
    Step();
    Paint();
    Bounds b = BoundsOf(0);
    // A quarter turn swaps the extents, so the 200 x 20 bar covers 20 across and 200 down.
    EXPECT_NEAR(b.hi.x - b.lo.x, 20, 1e-2f);
    EXPECT_NEAR(b.hi.y - b.lo.y, 200, 1e-2f);
}

}  // namespace
}  // namespace bs
