#include <cmath>
#include <tuple>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "tools/sprites/Sprites.h"

namespace bs::sprites {

namespace {

constexpr float GROUND = 725;

// A glowing lava river: a wide soft glow, the molten body, then a hot bright core.
void LavaRiver(Canvas& c, const std::vector<Vector2>& path, float width) {
    c.Fill(Shape::Stroke(path, width * 2.6f), Color::Hex(0xff7a1a, 0.22f));
    c.Fill(Shape::Stroke(path, width), Color::Hex(0xff6a12));
    c.Fill(Shape::Stroke(path, width * 0.42f), Color::Hex(0xffd45a));
}

Shape Rock(float cx, float base, float w, float h, uint64_t seed) {
    Random rng(seed);
    std::vector<Vector2> pts;
    const int n = 9;
    for (int i = 0; i <= n; ++i) {
        float a = PI + PI * float(i) / float(n);
        float r = 0.8f + 0.2f * rng.Value();
        pts.push_back({cx + std::cos(a) * w / 2 * r, base + std::sin(a) * h * r});
    }
    return Shape::Polygon(pts);
}

}  // namespace

void PaintLava(Canvas& c) {
    c.FillAll(Paint::Vertical(0, GROUND, {{0, Color::Hex(0x1a0a0f)}, {0.55f, Color::Hex(0x4a1515)}, {1, Color::Hex(0xc2441b)}}));
    // Heat haze glowing along the horizon.
    c.Fill(Shape::Ellipse(960, GROUND, 1300, 260), Paint::Glow({960, GROUND}, 1300, 260, Color::Hex(0xff8a3d, 0.45f)));

    // Far jagged ridge on the left.
    std::vector<Vector2> ridge{{0, GROUND + 5}, {0, 470}, {120, 400}, {230, 455}, {360, 350}, {470, 430}, {560, 390},
                               {700, 500}, {820, 560}, {900, GROUND + 5}};
    c.Fill(Shape::Polygon(ridge), Paint::Vertical(350, GROUND, {{0, Color::Hex(0x3e1f1f)}, {1, Color::Hex(0x2a1414)}}));

    // The volcano, its slopes curving out to a wide base.
    const Vector2 lipL{1165, 250}, lipR{1335, 250};
    std::vector<Vector2> cone;
    auto left = CubicCurve({640, GROUND + 5}, {900, 640}, {1080, 420}, lipL);
    auto right = CubicCurve(lipR, {1420, 420}, {1620, 640}, {1920, GROUND - 40});
    cone.insert(cone.end(), left.begin(), left.end());
    cone.insert(cone.end(), right.begin(), right.end());
    cone.push_back({1920, GROUND + 5});
    c.Fill(Shape::Polygon(cone), Paint::Vertical(250, GROUND, {{0, Color::Hex(0x5a302a)}, {1, Color::Hex(0x2e1815)}}));
    // Light from the crater catches the upper slopes.
    c.Fill(Shape::Polygon(cone), Paint::Glow({1250, 260}, 320, 260, Color::Hex(0xff7a2a, 0.5f)));

    // Billowing smoke rising from the crater, lit orange from below.
    Random puff(19);
    for (int i = 0; i < 16; ++i) {
        float t = float(i) / 15;
        float x = 1250 + std::sin(t * 5.0f) * 60 + (t - 0.5f) * 160 + puff.Range(-30.0f, 30.0f);
        float y = 215 - t * 200;
        float r = 45 + t * 60 + puff.Range(0.0f, 20.0f);
        float shade = 0.16f + 0.1f * puff.Value();
        c.Fill(Shape::Circle(x, y, r), Color(shade + 0.08f, shade, shade, 0.92f));
    }
    c.Fill(Shape::Ellipse(1250, 205, 260, 110), Paint::Glow({1250, 220}, 260, 110, Color::Hex(0xff9a3d, 0.6f)));

    // The crater brims with lava, and flows run down both sides.
    c.Fill(Shape::Ellipse(1250, 252, 92, 20), Color::Hex(0xff7a12));
    c.Fill(Shape::Ellipse(1250, 250, 70, 12), Color::Hex(0xffe27a));
    LavaRiver(c, CubicCurve({1215, 258}, {1180, 360}, {1120, 440}, {1010, 560}), 30);
    LavaRiver(c, CubicCurve({1290, 258}, {1330, 380}, {1420, 470}, {1540, 600}), 26);
    LavaRiver(c, CubicCurve({1255, 262}, {1260, 380}, {1240, 470}, {1270, 600}), 18);

    // Lava bombs and sparks in the air.
    Random rng(77);
    for (int i = 0; i < 40; ++i) {
        float a = -PI / 2 + rng.Range(-0.9f, 0.9f), d = rng.Range(60.0f, 260.0f);
        float x = 1250 + std::cos(a) * d * 1.3f, y = 240 + std::sin(a) * d;
        float r = rng.Range(2.0f, 7.0f);
        c.Fill(Shape::Circle(x, y, r * 3), Paint::Glow({x, y}, r * 3, r * 3, Color::Hex(0xffa040, 0.5f)));
        c.Fill(Shape::Circle(x, y, r), Color::Hex(i % 3 ? 0xffb347 : 0xffe680));
    }

    // Ground: cooled dark rock, quiet in the middle, boulders and glowing cracks at the sides.
    c.Fill(Shape::Rect(0, GROUND, 1920, 1080 - GROUND),
           Paint::Vertical(GROUND, 1080, {{0, Color::Hex(0x4a2a24)}, {0.25f, Color::Hex(0x33201c)}, {1, Color::Hex(0x1e1010)}}));
    c.Fill(Shape::Rect(0, GROUND - 3, 1920, 8), Color::Hex(0xff8a3d, 0.35f));
    LavaRiver(c, {{0, 1010}, {70, 1000}, {150, 1018}, {260, 1006}, {330, 1030}}, 7);
    LavaRiver(c, {{1920, 990}, {1850, 1004}, {1760, 996}, {1660, 1016}, {1600, 1040}}, 7);
    for (auto [x, w, h, s] : {std::tuple{90.0f, 260.0f, 130.0f, 1}, {330.0f, 160.0f, 80.0f, 2}, {1830.0f, 280.0f, 150.0f, 3},
                              {1590.0f, 150.0f, 70.0f, 4}}) {
        Shape rock = Rock(x, 1082, w, h, uint64_t(s));
        c.Fill(rock, Color::Hex(0x3e2622));
        c.Fill(rock, Paint::Vertical(1082 - h, 1082, {{0, Color::Hex(0xff8a3d, 0.3f)}, {0.5f, Color::Hex(0xff8a3d, 0)}}));
    }
}

}  // namespace bs::sprites
