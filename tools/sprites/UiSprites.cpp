/*
 * Paints the interface pictures as stacks of shapes in which a later fill covers an earlier one,
 * so the order of the calls decides what shows. A rim appears because a smaller shape is laid over
 * a larger one in another colour. The spot glow, panel frame and carousel strip measure the
 * canvas; the other painters use fixed pixel coordinates and suit only the size that their sprite
 * job gives.
 */
#include <cmath>

#include "engine/math/Mathf.h"
#include "tools/sprites/Sprites.h"

namespace bs::sprites {

namespace {

// Cartoon outline: the same rounded rectangle grown by `grow` on every side.
Shape Grown(float x, float y, float w, float h, float r, float grow) {
    // The corner radius grows with the sides, which keeps the rim equally wide around the corners.
    // The lock's body, 88 wide at x = 20 with radius 14, grown by 4, becomes 96 wide at x = 16
    // with radius 18.
    return Shape::RoundedRect(x - grow, y - grow, w + 2 * grow, h + 2 * grow, r + grow);
}

void DropShadow(Canvas& c, float cx, float cy, float rx, float ry) {
    c.Fill(Shape::Ellipse(cx, cy, rx, ry), Paint::Glow({cx, cy}, rx, ry, Color(0, 0, 0, 0.35f)));
}

}  // namespace

void PaintSpotGlow(Canvas& c) {
    const float w = float(c.Width()), h = float(c.Height());
    c.Fill(Shape::Ellipse(w / 2, h / 2, w / 2, h / 2), Paint::Glow({w / 2, h / 2}, w / 2, h / 2, Color::White()));
}

void PaintLock(Canvas& c) {
    DropShadow(c, 64, 116, 50, 10);
    // Shackle: a thick arch, dark rim first.
    std::vector<Vector2> arch{{40, 66}};
    // Picture y grows downwards, so the half turn from PI to 2 * PI passes over the top, from (40,
    // 44) to (88, 44). The points at y = 66 add the two legs, whose ends the body hides because it
    // starts at y = 56 and is filled later.
    auto top = Arc(64, 44, 24, 26, PI, 2 * PI);
    arch.insert(arch.end(), top.begin(), top.end());
    arch.push_back({88, 66});
    // Both strokes follow the same path, so widths of 20 and 12 leave a dark rim of 4 on each
    // side, as wide as the body's.
    c.Fill(Shape::Stroke(arch, 20), Color::Hex(0x4a5360));
    c.Fill(Shape::Stroke(arch, 12), Paint::Linear({40, 0}, {88, 0}, {{0, Color::Hex(0xdfe6ee)}, {1, Color::Hex(0x8d99a8)}}));
    // Body.
    c.Fill(Grown(20, 56, 88, 62, 14, 4), Color::Hex(0x7a4b00));
    // The gradient ends at 118, the body's lower edge (56 + 62). Change both together.
    c.Fill(Shape::RoundedRect(20, 56, 88, 62, 14), Paint::Vertical(56, 118, {{0, Color::Hex(0xffe27a)}, {1, Color::Hex(0xf0a000)}}));
    c.Fill(Shape::RoundedRect(28, 62, 48, 10, 5), Color(1, 1, 1, 0.45f));
    // Keyhole.
    c.Fill(Shape::Circle(64, 82, 9).Add(Shape::Polygon({{59, 84}, {69, 84}, {72, 104}, {56, 104}})), Color::Hex(0x5a3600));
}

void PaintHand(Canvas& c) {
    // A white cartoon glove pointing up and to the left, drawn upright then tilted.
    struct Part {
        float x, y, w, h, r, angle;
    };
    // The order matters: the fingertip details below take their placement from parts[1], the index
    // finger.
    const Part parts[] = {
        {62, 84, 78, 74, 30, 0},      // palm
        {70, 14, 28, 96, 14, 0},      // index finger, pointing
        {96, 76, 24, 40, 12, 0.15f},  // curled fingers
        {114, 84, 22, 36, 11, 0.3f},
        {126, 98, 20, 30, 10, 0.45f},
        {40, 98, 24, 50, 12, -0.7f},  // thumb
    };
    const Vector2 pivot{96, 100};
    const float tilt = -0.35f;
    // Turns a part about its own centre first, then tilts it about the pivot common to the whole
    // hand. The other way round, the part's centre would already have moved before its own turn.
    auto place = [&](const Shape& s, const Part& p) {
        Shape local = s.Transformed({p.x + p.w / 2, p.y + p.h / 2}, p.angle);
        return local.Transformed(pivot, tilt);
    };
    // The floor shadow skips place(), so it stays level while the hand tilts.
    c.Fill(Shape::Ellipse(100, 176, 56, 10), Paint::Glow({100, 176}, 56, 10, Color(0, 0, 0, 0.3f)));
    // All the outlines go down before any white fill. Outlining and filling part by part would
    // leave dark lines across the glove where the parts overlap.
    for (const auto& p : parts) c.Fill(place(Grown(p.x, p.y, p.w, p.h, p.r, 5), p), Color::Hex(0x2b2b2b));
    // Cuff.
    Part cuff{66, 150, 70, 26, 10, 0};
    c.Fill(place(Grown(cuff.x, cuff.y, cuff.w, cuff.h, cuff.r, 5), cuff), Color::Hex(0x2b2b2b));
    // The gradient has the same canvas coordinates for every part, so the shading runs on across
    // the glove instead of starting again on each finger.
    for (const auto& p : parts)
        c.Fill(place(Shape::RoundedRect(p.x, p.y, p.w, p.h, p.r), p),
               Paint::Linear({40, 0}, {150, 0}, {{0, Color::White()}, {1, Color::Hex(0xdfe4ee)}}));
    c.Fill(place(Shape::RoundedRect(cuff.x, cuff.y, cuff.w, cuff.h, cuff.r), cuff), Color::Hex(0xe8ecf4));
    // Knuckle creases and a shine on the fingertip.
    c.Fill(place(Shape::RoundedRect(74, 96, 20, 4, 2), parts[1]), Color::Hex(0x9aa3b5));
    // Using the finger's own placement keeps the shine on the fingertip if the finger's angle or
    // the tilt changes.
    c.Fill(place(Shape::Ellipse(80, 30, 5, 10), parts[1]), Color(1, 1, 1, 0.9f));
}

void PaintBackButton(Canvas& c) {
    DropShadow(c, 80, 88, 74, 74);
    c.Fill(Shape::Circle(80, 80, 72), Color::White());
    // Radius 63 inside 72 leaves a white rim of 9, and the gradient spans exactly this disc, from
    // 80 - 63 = 17 to 80 + 63 = 143.
    c.Fill(Shape::Circle(80, 80, 63), Paint::Vertical(17, 143, {{0, Color::Hex(0xffc046)}, {1, Color::Hex(0xf57c00)}}));
    c.Fill(Shape::Ellipse(80, 50, 44, 22), Color(1, 1, 1, 0.25f));
    // A chunky arrow pointing left.
    Shape arrow = Shape::Polygon({{38, 80}, {78, 44}, {78, 116}});
    // The shaft starts at x = 70, inside the head that ends at 78, so no gap shows between them.
    // Joined in one shape, they also share the shadow below.
    arrow.Add(Shape::RoundedRect(70, 68, 52, 24, 10));
    c.Fill(arrow.Transformed({0, 0}, 0, {1, 1}, {0, 4}), Color(0, 0, 0, 0.2f));
    c.Fill(arrow, Color::White());
}

void PaintArrowButton(Canvas& c, bool next) {
    DropShadow(c, 64, 70, 58, 58);
    c.Fill(Shape::Circle(64, 64, 58), Color::White());
    c.Fill(Shape::Circle(64, 64, 50), Paint::Vertical(14, 114, {{0, Color::Hex(0x5fd0ff)}, {1, Color::Hex(0x0277bd)}}));
    c.Fill(Shape::Ellipse(64, 40, 34, 16), Color(1, 1, 1, 0.25f));
    Shape chevron = Shape::Stroke({{74, 36}, {48, 64}, {74, 92}}, 18);
    // A negative x scale mirrors the chevron about x = 64: its tip moves from 48 to 80. This comes
    // before the shadow is made, so the shadow falls downwards for both directions.
    if (next) chevron = chevron.Transformed({64, 64}, 0, {-1, 1});
    c.Fill(chevron.Transformed({0, 0}, 0, {1, 1}, {0, 3}), Color(0, 0, 0, 0.2f));
    c.Fill(chevron, Color::White());
}

// Both states are centred on (24, 24), so swapping one picture for the other does not shift the
// dot.
void PaintDot(Canvas& c, bool on) {
    if (on) {
        c.Fill(Shape::Circle(24, 26, 21), Paint::Glow({24, 26}, 21, 21, Color(0, 0, 0, 0.35f)));
        c.Fill(Shape::Circle(24, 24, 17), Color::White());
        c.Fill(Shape::Circle(24, 24, 11), Color::Hex(0xffc107));
    } else {
        Shape ring = Shape::Circle(24, 24, 13);
        ring.AddHole(Shape::Circle(24, 24, 9));
        c.Fill(Shape::Circle(24, 24, 13), Color(1, 1, 1, 0.3f));
        c.Fill(ring, Color(1, 1, 1, 0.75f));
    }
}

void PaintPanelFrame(Canvas& c) {
    const float w = float(c.Width()), h = float(c.Height());
    c.Fill(Shape::RoundedFrame(4, 8, w - 8, h - 8, 44, 30), Color(0, 0, 0, 0.25f));
    // The brown frame covers the band from 4 to 32 pixels inside the edge and the gold one after
    // it from 8 to 30, which leaves brown lines of 4 outside and 2 inside. The radius shrinks as
    // the inset grows (44 at 4, 40 at 8, 34 at 14) to keep the corners parallel.
    c.Fill(Shape::RoundedFrame(4, 4, w - 8, h - 8, 44, 28), Color::Hex(0x8d5b00));
    c.Fill(Shape::RoundedFrame(8, 8, w - 16, h - 16, 40, 22), Paint::Vertical(8, h - 8, {{0, Color::Hex(0xffe58a)}, {1, Color::Hex(0xffa000)}}));
    c.Fill(Shape::RoundedFrame(14, 14, w - 28, h - 28, 34, 4), Color(1, 1, 1, 0.5f));
    c.Fill(Shape::RoundedFrame(30, 30, w - 60, h - 60, 22, 6), Color(0, 0, 0, 0.18f));
}

void PaintCarouselStrip(Canvas& c) {
    const float w = float(c.Width()), h = float(c.Height());
    // Fully clear at the very top and bottom rows so the strip has no faint edge line.
    c.Fill(Shape::Rect(0, 0, w, h), Paint::Vertical(0, h, {{0.01f, Color(1, 1, 1, 0)}, {0.2f, Color(1, 1, 1, 0.3f)},
                                                           {0.5f, Color(1, 1, 1, 0.42f)}, {0.8f, Color(1, 1, 1, 0.3f)},
                                                           {0.99f, Color(1, 1, 1, 0)}}));
    c.Fill(Shape::Rect(0, h * 0.16f, w, 3), Color(1, 1, 1, 0.6f));
    // Subtracting the line's thickness makes the strip symmetrical: at height 300 the upper line
    // starts 48 pixels from the top and this one ends 48 from the bottom.
    c.Fill(Shape::Rect(0, h * 0.84f - 3, w, 3), Color(1, 1, 1, 0.6f));
}

void PaintStagePlatform(Canvas& c) {
    c.Fill(Shape::Ellipse(150, 96, 148, 22), Paint::Glow({150, 96}, 148, 22, Color(0, 0, 0, 0.45f)));
    // The drum-shaped side, then the top.
    Shape side = Shape::Rect(12, 46, 276, 40).Add(Shape::Ellipse(150, 86, 138, 26));
    c.Fill(side, Paint::Linear({12, 0}, {288, 0}, {{0, Color::Hex(0x5a321c)}, {0.45f, Color::Hex(0x9a5f33)}, {1, Color::Hex(0x4a2816)}}));
    c.Fill(Shape::Rect(12, 64, 276, 5).Add(Shape()), Color::Hex(0xffd54f, 0.9f));
    // The wooden top that follows is 7 smaller in x radius and 4 in y radius, so this ellipse
    // stays visible as a gold rim, wider at the sides as if seen at a slant.
    c.Fill(Shape::Ellipse(150, 46, 140, 34), Color::Hex(0xffd54f));
    c.Fill(Shape::Ellipse(150, 46, 133, 30), Paint::Radial({150, 40}, 133, 30, {{0, Color::Hex(0xe9b278)}, {1, Color::Hex(0xb7743f)}}));
    c.Fill(Shape::Ellipse(150, 40, 80, 14), Paint::Glow({150, 40}, 80, 14, Color(1, 1, 1, 0.35f)));
}

}  // namespace bs::sprites
