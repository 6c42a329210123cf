#include <cmath>

#include "engine/math/Mathf.h"
#include "tools/sprites/Sprites.h"

namespace bs::sprites {

namespace {

// A round button face: shadow, white rim, a top-lit disc of `from` to `to` and a soft highlight.
void ButtonFace(Canvas& c, float r, uint32_t from, uint32_t to) {
    const float m = float(c.Width()) / 2;
    c.Fill(Shape::Ellipse(m, m + 6, r + 2, r + 2), Paint::Glow({m, m + 6}, r + 2, r + 2, Color(0, 0, 0, 0.35f)));
    c.Fill(Shape::Circle(m, m, r), Color::White());
    c.Fill(Shape::Circle(m, m, r * 0.87f), Paint::Vertical(m - r, m + r, {{0, Color::Hex(from)}, {1, Color::Hex(to)}}));
    c.Fill(Shape::Ellipse(m, m - r * 0.42f, r * 0.6f, r * 0.28f), Color(1, 1, 1, 0.25f));
}

void WithShadow(Canvas& c, const Shape& s) {
    c.Fill(s.Transformed({0, 0}, 0, {1, 1}, {0, 4}), Color(0, 0, 0, 0.2f));
    c.Fill(s, Color::White());
}

}  // namespace

void PaintPlayButton(Canvas& c) {
    ButtonFace(c, 90, 0x76ff03, 0x2e7d32);
    WithShadow(c, Shape::Polygon({{78, 58}, {78, 142}, {146, 100}}));
}

void PaintSettingsButton(Canvas& c) {
    ButtonFace(c, 58, 0xb39ddb, 0x5e35b1);
    // A cog: eight teeth round a ring.
    Shape cog = Shape::Circle(64, 64, 27);
    for (int i = 0; i < 8; ++i) cog.Add(Shape::RoundedRect(56, 26, 16, 20, 4).Transformed({64, 64}, float(i) * PI / 4));
    cog.AddHole(Shape::Circle(64, 64, 11));
    WithShadow(c, cog);
}

void PaintCloseButton(Canvas& c) {
    ButtonFace(c, 58, 0xff8a80, 0xc62828);
    Shape cross = Shape::Stroke({{44, 44}, {84, 84}}, 16);
    cross.Add(Shape::Stroke({{84, 44}, {44, 84}}, 16));
    WithShadow(c, cross);
}

void PaintAppIcon(Canvas& c) {
    // The launcher icon: two beamed notes on a warm disc.
    c.Fill(Shape::Circle(128, 128, 120), Color::White());
    c.Fill(Shape::Circle(128, 128, 108),
           Paint::Vertical(20, 236, {{0, Color::Hex(0xffd54f)}, {1, Color::Hex(0xf06292)}}));
    Shape note = MusicNote(112, 170, 62, true, -0.2f);
    c.Fill(note.Transformed({0, 0}, 0, {1, 1}, {4, 6}), Color(0, 0, 0, 0.2f));
    c.Fill(note, Color::Hex(0x4527a0));
}

}  // namespace bs::sprites
