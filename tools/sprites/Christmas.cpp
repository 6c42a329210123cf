/*
 * Paints a snowy village at night on a 1920 by 1080 layout, strictly back to front: sky, moon,
 * hills, houses and tree, ground, then falling snow. Later fills cover earlier ones, so the order
 * of calls is what hides chimney bottoms, wall feet and the trunk's end. Positions hang off one
 * ground height, and random details come from generators with fixed seeds.
 */
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "tools/sprites/Sprites.h"

namespace bs::sprites {

namespace {

// Height of the snow line, with y growing downwards. Houses and tree stand 6 to 20 pixels below it
// so the ground painted later buries their feet.
constexpr float SNOW = 740;

// The glow goes first and is larger than the window, so it spills onto the wall around the panes.
void LitWindow(Canvas& c, float x, float y, float w, float h) {
    c.Fill(Shape::Ellipse(x + w / 2, y + h / 2, w * 1.6f, h * 1.4f),
           Paint::Glow({x + w / 2, y + h / 2}, w * 1.6f, h * 1.4f, Color::Hex(0xffd54f, 0.45f)));
    c.Fill(Shape::RoundedRect(x, y, w, h, 4), Color::Hex(0xffe082));
    c.Fill(Shape::Rect(x + w / 2 - 2, y, 4, h).Add(Shape::Rect(x, y + h / 2 - 2, w, 4)), Color::Hex(0x6d4c41));
}

void House(Canvas& c, float x, float base, float w, float h, Color wall, bool chimneyLeft) {
    const float roofH = w * 0.45f;
    const float top = base - h;
    // Chimney first so the roof snow sits over it.
    float cx = chimneyLeft ? x + w * 0.2f : x + w * 0.7f;
    // The chimney ends a tenth of roofH above the wall top, which is already behind the roof's
    // slope, so its lower edge gets covered.
    c.Fill(Shape::Rect(cx, top - roofH * 0.9f, w * 0.12f, roofH * 0.8f), Color::Hex(0x8d3b2f));
    c.Fill(Shape::RoundedRect(cx - 4, top - roofH * 0.9f - 10, w * 0.12f + 8, 16, 8), Color::Hex(0xf4f8ff));
    c.Fill(Shape::Rect(x, top, w, h), wall);
    // Shade under the eaves: a quarter black at the wall top, clear at 40% of the height, which is
    // 68 pixels down for a wall of 170.
    c.Fill(Shape::Rect(x, top, w, h), Paint::Vertical(top, base, {{0, Color(0, 0, 0, 0.25f)}, {0.4f, Color(0, 0, 0, 0)}}));
    c.Fill(Shape::Polygon({{x - 18, top + 4}, {x + w / 2, top - roofH}, {x + w + 18, top + 4}}), Color::Hex(0x5d3a3a));
    // A thick blanket of snow on the roof, bulging over the eaves.
    Shape snow = Shape::Polygon({{x - 26, top + 2}, {x + w / 2, top - roofH - 12}, {x + w + 26, top + 2}, {x + w / 2, top - roofH + 24}});
    // The snow polygon is 36 pixels thick at the ridge but runs to a point at the eaves; these
    // circles round off both ends.
    snow.Add(Shape::Circle(x - 14, top + 2, 14)).Add(Shape::Circle(x + w + 14, top + 2, 14));
    c.Fill(snow, Color::Hex(0xf4f8ff));
    // Door and windows.
    c.Fill(Shape::RoundedRect(x + w * 0.42f, base - h * 0.5f, w * 0.16f, h * 0.5f, 8), Color::Hex(0x4e342e));
    c.Fill(Shape::Circle(x + w * 0.54f, base - h * 0.25f, 3), Color::Hex(0xffd54f));
    LitWindow(c, x + w * 0.12f, top + h * 0.22f, w * 0.2f, h * 0.28f);
    LitWindow(c, x + w * 0.68f, top + h * 0.22f, w * 0.2f, h * 0.28f);
}

void Tree(Canvas& c, float x, float base, float h) {
    c.Fill(Shape::Rect(x - 22, base - 60, 44, 62), Color::Hex(0x6d4c41));
    const int tiers = 4;
    std::vector<Vector2> tips;
    // Works from the widest tier up, each painted over the one below. For h = 560 the half widths
    // are 201.6, 162.4, 123.2 and 84; tiers are 190.4 high but only 112 apart, so they overlap by
    // 78.4.
    for (int t = 0; t < tiers; ++t) {
        float tierBase = base - 50 - float(t) * h * 0.2f;
        float halfW = h * (0.36f - 0.07f * float(t));
        float tierTop = tierBase - h * 0.34f;
        Shape tier = Shape::Polygon({{x - halfW, tierBase}, {x, tierTop}, {x + halfW, tierBase}});
        // Each tier throws a shadow on the one below, so the branches read as layers.
        c.Fill(tier.Transformed({0, 0}, 0, {1, 1}, {0, 14}), Color::Hex(0x0b3d1d, 0.7f));
        c.Fill(tier, Paint::Linear({x - halfW, 0}, {x + halfW, 0}, {{0, Color::Hex(0x2e8b4a)}, {1, Color::Hex(0x145c2e)}}));
        // Snow resting along the tier's lower edge.
        for (int k = 0; k < 5; ++k) {
            float sx = x - halfW * 0.85f + halfW * 1.7f * float(k) / 4;
            c.Fill(Shape::Ellipse(sx, tierBase - 4, halfW * 0.16f, 7), Color::Hex(0xf4f8ff));
        }
        tips.push_back({x - halfW * 0.7f, tierBase - 14});
        tips.push_back({x + halfW * 0.7f, tierBase - 14});
    }
    // Strings of coloured lights swinging across each tier, and baubles.
    const uint32_t colours[] = {0xff5252, 0xffd740, 0x40c4ff, 0x69f0ae, 0xff80ab};
    int k = 0;
    // tips holds a left and a right point for each tier, hence the step of 2. The curve's control
    // point lies 36 lower, which makes the string sag 18 at its middle.
    for (size_t t = 0; t + 1 < tips.size(); t += 2) {
        auto garland = QuadraticCurve(tips[t], {x, tips[t].y + 36}, tips[t + 1]);
        for (size_t i = 0; i < garland.size(); i += 3) {
            Vector2 p = garland[i];
            // k runs on from tier to tier, so the colour cycle does not restart with each string.
            Color col = Color::Hex(colours[size_t(k++) % 5]);
            c.Fill(Shape::Circle(p.x, p.y, 14), Paint::Glow(p, 14, 14, col.WithAlpha(0.6f)));
            c.Fill(Shape::Circle(p.x, p.y, 5), col);
        }
    }
    // Baubles hang inside each tier, spread across its width at their height.
    Random rng(3);
    for (int t = 0; t < tiers; ++t) {
        // These three formulas repeat those of the tier loop and must change together with them,
        // or baubles leave the branches.
        float tierBase = base - 50 - float(t) * h * 0.2f;
        float halfW = h * (0.36f - 0.07f * float(t));
        float tierTop = tierBase - h * 0.34f;
        for (int i = 0; i < 4; ++i) {
            float y = tierBase - rng.Range(30.0f, h * 0.16f);
            // Half the triangle's width at height y, cut to 75%. On the lowest tier with h = 560,
            // a bauble 50 above the tier's base gets 201.6 * 140.4 / 190.4 * 0.75, about 111.5, so
            // the outer ones sit about 100 from the trunk, give or take 8.
            float half = halfW * (y - tierTop) / (tierBase - tierTop) * 0.75f;
            float bx = x + half * (-0.9f + 0.6f * float(i)) + rng.Range(-8.0f, 8.0f);
            c.Fill(Shape::Circle(bx, y, 11), Color::Hex(colours[size_t(i + t) % 5]));
            c.Fill(Shape::Circle(bx - 3, y - 3, 3.5f), Color(1, 1, 1, 0.7f));
        }
    }
    // The same point as tierTop of the last tier, so the star sits on the tip.
    float top = base - 50 - float(tiers - 1) * h * 0.2f - h * 0.34f;
    c.Fill(Shape::Circle(x, top, 90), Paint::Glow({x, top}, 90, 90, Color::Hex(0xfff59d, 0.7f)));
    c.Fill(Shape::Star(x, top, 42, 18, 5), Color::Hex(0xffd740));
}

}  // namespace

void PaintChristmas(Canvas& c) {
    c.FillAll(Paint::Vertical(0, SNOW, {{0, Color::Hex(0x0a1633)}, {0.6f, Color::Hex(0x1d3b6e)}, {1, Color::Hex(0x3b5f95)}}));
    PaintStars(c, 0, 20, 1920, 420, 70, 29);
    // The moon and its halo.
    c.Fill(Shape::Circle(1640, 170, 210), Paint::Glow({1640, 170}, 210, 210, Color::Hex(0xfff8e1, 0.45f)));
    c.Fill(Shape::Circle(1640, 170, 72), Color::Hex(0xfff6d5));
    c.Fill(Shape::Circle(1615, 150, 14).Add(Shape::Circle(1665, 195, 10)), Color::Hex(0xefe3b8));

    // Snowy hills behind the village.
    c.Fill(Shape::Ellipse(380, SNOW + 40, 700, 230), Color::Hex(0xb9cde6));
    c.Fill(Shape::Ellipse(1500, SNOW + 60, 900, 250), Color::Hex(0xc9dbef));

    House(c, 130, SNOW + 10, 230, 170, Color::Hex(0xc0392b), true);
    House(c, 470, SNOW + 6, 180, 140, Color::Hex(0x3c6e9e), false);
    House(c, 760, SNOW + 12, 260, 190, Color::Hex(0x8e5a3c), true);
    House(c, 1660, SNOW + 8, 200, 150, Color::Hex(0x2e7d5b), false);
    Tree(c, 1330, SNOW + 20, 560);

    // Deep snow on the ground: quiet and bright.
    std::vector<Vector2> ground;
    auto edge = CubicCurve({0, SNOW}, {600, SNOW - 30}, {1200, SNOW + 30}, {1920, SNOW - 10});
    // The curve runs left to right, so the bottom right corner must follow before the bottom left;
    // swapped, the outline would cross itself.
    ground.insert(ground.end(), edge.begin(), edge.end());
    ground.push_back({1920, 1080});
    ground.push_back({0, 1080});
    c.Fill(Shape::Polygon(ground), Paint::Vertical(SNOW - 30, 1080, {{0, Color::Hex(0xf4f8ff)}, {1, Color::Hex(0xc8daef)}}));

    // Falling snow, thinner and smaller low down so the stage stays readable.
    Random rng(41);
    for (int i = 0; i < 200; ++i) {
        float x = rng.Range(0.0f, 1920.0f), y = rng.Range(0.0f, 1080.0f);
        float r = y > SNOW ? rng.Range(1.5f, 3.0f) : rng.Range(2.0f, 6.5f);
        // Drops the odd flakes below the snow line, about half of them there. A dropped flake has
        // used its draws for place and size but not for opacity, so changing this test shifts the
        // flakes that follow.
        if (y > SNOW && i % 2) continue;
        c.Fill(Shape::Circle(x, y, r), Color(1, 1, 1, rng.Range(0.55f, 0.95f)));
    }
}

}  // namespace bs::sprites
