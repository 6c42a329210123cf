/*
 * Builds motifs for other painters: the note and the cloud come back as one Shape that can be
 * filled in a single call, while the stars go straight onto the canvas. Parts of a shape overlap
 * on purpose and merge into one outline.
 */
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "tools/sprites/Sprites.h"

namespace bs::sprites {

// (x, y) is the centre of the first head, and the stem rises from there by 2.1 sizes, 58.8 pixels
// at size 28.
Shape MusicNote(float x, float y, float size, bool pair, float tilt) {
    Shape s;
    const float headRx = size * 0.5f, headRy = size * 0.36f;
    const float stemW = size * 0.13f, stemH = size * 2.1f;
    auto head = [&](float hx, float hy) {
        s.Add(Shape::Ellipse(hx, hy, headRx, headRy).Transformed({hx, hy}, -0.4f));
        // The stem starts at 0.78 of the head's radius, inside the head, so no gap shows between
        // them.
        s.Add(Shape::Rect(hx + headRx * 0.78f, hy - stemH, stemW, stemH));
    };
    head(x, y);
    if (pair) {
        const float dx = size * 1.7f;
        // Both stems are equally long, so raising the second head by 0.15 sizes also gives the
        // beam its slope.
        head(x + dx, y - size * 0.15f);
        // The beam joins the stem tops, thick and slightly rising.
        float left = x + headRx * 0.78f, right = x + dx + headRx * 0.78f + stemW;
        float top = y - stemH, top2 = y - size * 0.15f - stemH;
        s.AddContour({{left, top}, {right, top2}, {right, top2 + size * 0.42f}, {left, top + size * 0.42f}});
    } else {
        // A curling flag.
        float sx = x + headRx * 0.78f + stemW, sy = y - stemH;
        auto outer = CubicCurve({sx, sy}, {sx + size * 0.2f, sy + size * 0.5f}, {sx + size * 1.0f, sy + size * 0.6f},
                                {sx + size * 0.75f, sy + size * 1.45f});
        auto inner = CubicCurve({sx + size * 0.75f, sy + size * 1.45f}, {sx + size * 0.8f, sy + size * 0.95f},
                                {sx + size * 0.2f, sy + size * 0.85f}, {sx - stemW * 0.2f, sy + size * 0.6f});
        // The inner curve starts where the outer one ends, so its first point is skipped as a
        // duplicate.
        outer.insert(outer.end(), inner.begin() + 1, inner.end());
        s.AddContour(outer);
    }
    if (tilt == 0) return s;
    return s.Transformed({x, y - stemH / 2}, tilt);
}

// y is the flat underside: no circle reaches below it. With w = 100, r is 20 and the first circle,
// centred 21 above y with radius 21, just touches it.
Shape Cloud(float x, float y, float w) {
    Shape s;
    const float r = w * 0.2f;
    s.Add(Shape::RoundedRect(x, y - r * 1.1f, w, r * 1.1f, r * 0.55f));
    s.Add(Shape::Circle(x + w * 0.28f, y - r * 1.05f, r * 1.05f));
    s.Add(Shape::Circle(x + w * 0.55f, y - r * 1.45f, r * 1.4f));
    s.Add(Shape::Circle(x + w * 0.78f, y - r * 0.95f, r * 0.95f));
    return s;
}

void PaintStars(Canvas& c, float x, float y, float w, float h, int count, uint64_t seed) {
    Random rng(seed);
    // Each star draws x, y, size and brightness in that order; changing the order or adding a draw
    // rearranges the whole sky for a given seed.
    for (int i = 0; i < count; ++i) {
        float sx = x + rng.Value() * w, sy = y + rng.Value() * h;
        float size = 1.2f + rng.Value() * 2.2f;
        float bright = 0.5f + 0.5f * rng.Value();
        // Every ninth star, the first included, gets a halo and four points: 8 of 70.
        if (i % 9 == 0) {
            c.Fill(Shape::Circle(sx, sy, size * 5), Paint::Glow({sx, sy}, size * 5, size * 5, Color(1, 1, 0.9f, 0.35f)));
            c.Fill(Shape::Star(sx, sy, size * 3.2f, size * 0.7f, 4), Color(1, 1, 0.92f, bright));
        } else {
            c.Fill(Shape::Circle(sx, sy, size), Color(1, 1, 0.95f, bright));
        }
    }
}

}  // namespace bs::sprites
