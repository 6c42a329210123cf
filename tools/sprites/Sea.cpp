/*
 * Paints an underwater stage backdrop on a 1920 by 1080 canvas. PaintSea works from back to front:
 * water and light, distant rocks, fish, plants, bubbles, then the sand. The helpers draw one
 * object each, and the order matters because the sand is filled after the plants and covers their
 * feet. Plants, coral and bubbles keep to the sides so the middle stays open.
 */
#include <cmath>
#include <utility>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "tools/sprites/Sprites.h"

namespace bs::sprites {

namespace {

// Reference height of the sea floor. Plants are rooted 20 to 40 pixels below it so that the dune
// hides their ends.
constexpr float SAND = 780;

// Returns 25 points from base to top. The sideways offset is multiplied by t, so the root stays
// exactly at x and the swing can grow towards the tip.
std::vector<Vector2> Wavy(float x, float base, float top, float sway, float phase) {
    std::vector<Vector2> pts;
    for (int i = 0; i <= 24; ++i) {
        float t = float(i) / 24;
        float y = base + (top - base) * t;
        pts.push_back({x + sway * t * std::sin(phase + t * 7.0f), y});
    }
    return pts;
}

void Seaweed(Canvas& c, float x, float top, float phase, Color colour) {
    auto pts = Wavy(x, SAND + 40, top, 28, phase);
    c.Fill(Shape::Stroke(pts, 22), colour);
    // Leaves along the stem.
    for (size_t i = 4; i + 2 < pts.size(); i += 4) {
        // i runs 4, 8, 12, 16, 20, so i / 4 alternates odd and even: the first leaf goes right,
        // the next left.
        float side = (i / 4) % 2 ? 1.0f : -1.0f;
        // The leaf's centre is 22 pixels out but its half-length is 26, so it still overlaps the
        // stem. Turning it about the stem point, against the sign of its side, lifts the outer tip
        // on both sides.
        Shape leaf = Shape::Ellipse(pts[i].x + side * 22, pts[i].y, 26, 10).Transformed(pts[i], side * -0.5f);
        c.Fill(leaf, colour);
    }
}

void Fish(Canvas& c, float x, float y, float size, Color body, Color stripe, bool facingLeft) {
    Shape fish = Shape::Ellipse(x, y, size, size * 0.62f);
    Shape tail = Shape::Polygon({{x + size * 0.8f, y}, {x + size * 1.55f, y - size * 0.55f}, {x + size * 1.55f, y + size * 0.55f}});
    Shape fin = Shape::Polygon({{x - size * 0.1f, y - size * 0.5f}, {x + size * 0.45f, y - size * 0.95f}, {x + size * 0.5f, y - size * 0.4f}});
    // The parts are laid out for a fish facing left, with the eye at lower x and the tail at
    // higher x. Facing right mirrors each part about (x, y), so the fish keeps its position.
    Vector2 flip{facingLeft ? 1.0f : -1.0f, 1};
    auto place = [&](const Shape& s) { return s.Transformed({x, y}, 0, flip); };
    // Tail and fin come before the body, which then covers their roots.
    c.Fill(place(tail), stripe);
    c.Fill(place(fin), stripe);
    c.Fill(place(fish), body);
    // Near the middle the body has almost its full height of 1.24 sizes, so a plain rectangle
    // follows its outline closely enough.
    c.Fill(place(Shape::Rect(x - size * 0.05f, y - size * 0.62f, size * 0.22f, size * 1.24f)), stripe);
    c.Fill(place(Shape::Circle(x - size * 0.55f, y - size * 0.12f, size * 0.2f)), Color::White());
    c.Fill(place(Shape::Circle(x - size * 0.6f, y - size * 0.12f, size * 0.1f)), Color::Hex(0x1b1b2f));
    c.Fill(place(Shape::Ellipse(x - size * 0.15f, y - size * 0.3f, size * 0.35f, size * 0.12f)), Color(1, 1, 1, 0.35f));
}

void Bubble(Canvas& c, float x, float y, float r) {
    c.Fill(Shape::Circle(x, y, r), Color(1, 1, 1, 0.12f));
    Shape ring = Shape::Circle(x, y, r);
    // The hole scales with the bubble: at r = 26 the ring is about 4.7 pixels wide.
    ring.AddHole(Shape::Circle(x, y, r * 0.82f));
    c.Fill(ring, Color(1, 1, 1, 0.55f));
    c.Fill(Shape::Circle(x - r * 0.35f, y - r * 0.35f, r * 0.22f), Color(1, 1, 1, 0.8f));
}

// Draws a short trunk and five bent arms that alternate left and right, starting on the left. The
// seed fixes the shape, and adding or reordering draws would change it.
void BranchCoral(Canvas& c, float x, float base, float h, Color colour, uint64_t seed) {
    Random rng(seed);
    std::vector<std::vector<Vector2>> branches{{{x, base}, {x, base - h * 0.45f}}};
    for (int b = 0; b < 5; ++b) {
        float side = b % 2 ? 1.0f : -1.0f;
        float sx = x + side * rng.Range(5.0f, 15.0f), sy = base - h * rng.Range(0.2f, 0.55f);
        float ex = sx + side * rng.Range(30.0f, 70.0f), ey = sy - h * rng.Range(0.3f, 0.5f);
        branches.push_back({{x, sy + 10}, {sx, sy}, {ex, ey}});
    }
    // One opaque colour for all strokes lets the overlaps merge into a single plant.
    for (const auto& br : branches) c.Fill(Shape::Stroke(br, 16), colour);
}

}  // namespace

void PaintSea(Canvas& c) {
    c.FillAll(Paint::Vertical(0, 1080, {{0, Color::Hex(0x62d6f4)}, {0.35f, Color::Hex(0x2196d3)}, {0.72f, Color::Hex(0x135fa3)},
                                        {1, Color::Hex(0x0b3f7a)}}));
    // Sunlight from the surface: a bright band and rays fanning down.
    c.Fill(Shape::Ellipse(760, -40, 900, 200), Paint::Glow({760, -40}, 900, 200, Color(1, 1, 1, 0.5f)));
    for (int i = 0; i < 7; ++i) {
        // The spread cycles through 90, 130 and 170, so neighbouring rays differ. A ray is 60
        // pixels wide at the top and 120 plus the spread at the bottom, 210 for the first.
        float x = 180 + float(i) * 240, spread = 90 + float(i % 3) * 40;
        Shape ray = Shape::Polygon({{x - 30, 0}, {x + 30, 0}, {x + 160 + spread, 900}, {x + 40, 900}});
        c.Fill(ray, Paint::Vertical(0, 900, {{0, Color(1, 1, 1, 0.16f)}, {1, Color(1, 1, 1, 0)}}));
    }
    // Waves at the surface.
    std::vector<Vector2> surface{{0, 0}};
    // 49 points, 40 pixels apart, reach from 0 to 1920. The wave stays between y = 20 and y = 40,
    // and the corner points at y = 0 close the band along the top edge.
    for (int i = 0; i <= 48; ++i) surface.push_back({float(i) * 40, 30 + 10 * std::sin(float(i) * 0.9f)});
    surface.push_back({1920, 0});
    c.Fill(Shape::Polygon(surface), Color(1, 1, 1, 0.28f));

    // Distant rocks in the blue haze.
    c.Fill(Shape::Ellipse(300, SAND + 30, 420, 170).Add(Shape::Ellipse(620, SAND + 30, 260, 120)), Color::Hex(0x0f4f8a, 0.55f));
    c.Fill(Shape::Ellipse(1560, SAND + 30, 460, 190), Color::Hex(0x0f4f8a, 0.55f));

    // Fish swimming by in the open water.
    Fish(c, 640, 300, 60, Color::Hex(0xffa726), Color::White(), true);
    Fish(c, 1260, 420, 48, Color::Hex(0xffeb3b), Color::Hex(0x29b6f6), false);
    Fish(c, 1500, 230, 36, Color::Hex(0xf06292), Color::Hex(0xfff59d), false);
    Fish(c, 420, 520, 30, Color::Hex(0x9ccc65), Color::Hex(0xfff59d), true);

    // Seaweed and coral at both sides, leaving the middle open.
    Seaweed(c, 70, 300, 0.0f, Color::Hex(0x2e9e5b));
    Seaweed(c, 150, 420, 1.3f, Color::Hex(0x43c472));
    Seaweed(c, 1850, 330, 2.1f, Color::Hex(0x2e9e5b));
    Seaweed(c, 1770, 470, 0.6f, Color::Hex(0x43c472));
    BranchCoral(c, 300, SAND + 20, 230, Color::Hex(0xff6f91), 5);
    BranchCoral(c, 1640, SAND + 20, 260, Color::Hex(0xff8a65), 8);
    c.Fill(Shape::Ellipse(430, SAND + 10, 80, 55), Color::Hex(0xba68c8));
    c.Fill(Shape::Ellipse(430, SAND + 10, 60, 40), Color::Hex(0xce93d8));
    // The middle column starts 40 pixels higher and is 40 taller, so all three end at y = 830,
    // under the sand.
    for (int k = 0; k < 3; ++k)
        c.Fill(Shape::RoundedRect(1480 + float(k) * 34, SAND - 70 - float(k % 2) * 40, 26, 120 + float(k % 2) * 40, 13),
               Color::Hex(0xffca28));

    // Bubbles drifting up.
    Random rng(5);
    for (int i = 0; i < 26; ++i) {
        // Odd bubbles go left and even ones right, which leaves x from 520 to 1400 free of bubble
        // centres.
        float x = i % 2 ? rng.Range(40.0f, 520.0f) : rng.Range(1400.0f, 1880.0f);
        Bubble(c, x, rng.Range(80.0f, 700.0f), rng.Range(8.0f, 26.0f));
    }

    // Sandy floor with a soft dune line, a starfish and shells near the edges.
    std::vector<Vector2> dune;
    auto top = CubicCurve({0, SAND}, {500, SAND - 50}, {1300, SAND + 40}, {1920, SAND - 20});
    dune.insert(dune.end(), top.begin(), top.end());
    dune.push_back({1920, 1080});
    dune.push_back({0, 1080});
    // The curve cannot rise above its highest control point, SAND - 50, so the gradient starts
    // there. The two bottom corners close the area under the dune line.
    c.Fill(Shape::Polygon(dune), Paint::Vertical(SAND - 50, 1080, {{0, Color::Hex(0xf6e1a8)}, {1, Color::Hex(0xd9b56e)}}));
    // Two stars with the same centre and turn: the smaller, lighter one leaves the darker one as a
    // border.
    c.Fill(Shape::Star(200, 990, 46, 20, 5, 0.2f), Color::Hex(0xff7043));
    c.Fill(Shape::Star(200, 990, 30, 13, 5, 0.2f), Color::Hex(0xffab91));
    for (auto [x, y] : {std::pair{1720.0f, 1000.0f}, {1800.0f, 960.0f}}) {
        c.Fill(Shape::Ellipse(x, y, 34, 24), Color::Hex(0xffe0b2));
        // Five ribs fan out from one point near the shell's bottom, their upper ends 12 pixels
        // apart.
        for (int k = -2; k <= 2; ++k)
            c.Fill(Shape::Stroke({{x, y + 20}, {x + float(k) * 12, y - 18}}, 3), Color::Hex(0xd7a86e));
    }
}

}  // namespace bs::sprites
