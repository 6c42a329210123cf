#include <cmath>

#include "engine/math/Random.h"
#include "tools/sprites/Sprites.h"

namespace bs::sprites {

namespace {

constexpr float HORIZON = 720;  // the stage floor starts here; below it stays calm

// A row of buildings along the horizon. Lit windows are warm, the rest a shade lighter than the wall.
void Skyline(Canvas& c, uint64_t seed, float minW, float maxW, float minH, float maxH, Color wall, Color lit, Color unlit,
             float windowSize, float litShare) {
    Random rng(seed);
    float x = -rng.Range(0.0f, maxW * 0.5f);
    while (x < 1920) {
        float w = rng.Range(minW, maxW), h = rng.Range(minH, maxH);
        float top = HORIZON - h;
        Shape building = Shape::Rect(x, top, w, h + 2);
        int roof = rng.Range(0, 5);
        if (roof == 0) {
            // Stepped tower with a needle.
            building.Add(Shape::Rect(x + w * 0.2f, top - h * 0.12f, w * 0.6f, h * 0.12f + 2));
            building.Add(Shape::Rect(x + w * 0.35f, top - h * 0.22f, w * 0.3f, h * 0.1f + 2));
            building.Add(Shape::Rect(x + w * 0.48f, top - h * 0.4f, w * 0.04f, h * 0.18f + 2));
        } else if (roof == 1) {
            building.Add(Shape::Polygon({{x, top + 1}, {x + w / 2, top - w * 0.35f}, {x + w, top + 1}}));
        } else if (roof == 2 && w > 90) {
            // A water tower on legs.
            float tx = x + w * 0.6f, tw = 34;
            building.Add(Shape::Rect(tx + 4, top - 22, 4, 23)).Add(Shape::Rect(tx + tw - 8, top - 22, 4, 23));
            building.Add(Shape::RoundedRect(tx, top - 58, tw, 38, 6));
            building.Add(Shape::Polygon({{tx - 3, top - 56}, {tx + tw / 2, top - 74}, {tx + tw + 3, top - 56}}));
        }
        c.Fill(building, wall);
        // Windows in a grid with a margin.
        const float gap = windowSize * 0.8f;
        const int cols = int((w - gap) / (windowSize + gap)), rows = int((h - gap * 2) / (windowSize * 1.4f + gap));
        const float startX = x + (w - float(cols) * (windowSize + gap) + gap) / 2;
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                float wx = startX + float(k) * (windowSize + gap), wy = top + gap * 1.5f + float(r) * (windowSize * 1.4f + gap);
                bool on = rng.Value() < litShare;
                c.Fill(Shape::Rect(wx, wy, windowSize, windowSize * 1.4f), on ? lit : unlit);
            }
        x += w + rng.Range(0.0f, 10.0f);
    }
}

Shape Curtain(float x0, float x1, bool left) {
    // The drape hangs straight at the outer edge and is tied back towards the floor.
    float inner = left ? x1 : x0, outer = left ? x0 : x1;
    float sway = left ? -70.0f : 70.0f;
    std::vector<Vector2> pts{{outer, 0}, {inner, 0}};
    auto edge = CubicCurve({inner, 0}, {inner, 380}, {inner + sway, 620}, {inner + sway * 0.4f, 1080});
    pts.insert(pts.end(), edge.begin() + 1, edge.end());
    pts.push_back({outer, 1080});
    return Shape::Polygon(pts);
}

}  // namespace

void PaintNewYork(Canvas& c) {
    c.FillAll(Paint::Vertical(0, HORIZON,
                              {{0, Color::Hex(0x1d1b4f)}, {0.45f, Color::Hex(0x5b3a84)}, {0.75f, Color::Hex(0xc9587a)},
                               {1, Color::Hex(0xf7a35c)}}));
    PaintStars(c, 160, 90, 1600, 240, 70, 11);
    // The sun going down behind the city.
    c.Fill(Shape::Ellipse(1300, HORIZON, 620, 380), Paint::Glow({1300, HORIZON}, 620, 380, Color::Hex(0xffd27f, 0.7f)));
    c.Fill(Shape::Circle(1300, HORIZON - 60, 120), Paint::Vertical(HORIZON - 180, HORIZON + 60,
                                                                     {{0, Color::Hex(0xfff1b0)}, {1, Color::Hex(0xffa24d)}}));
    Skyline(c, 21, 60, 130, 140, 330, Color::Hex(0x6a4a8c), Color::Hex(0xffe6a3, 0.75f), Color::Hex(0x7a5a9c), 6, 0.25f);
    Skyline(c, 42, 100, 230, 110, 430, Color::Hex(0x2a2050), Color::Hex(0xffd36b), Color::Hex(0x3a2f66), 13, 0.38f);

    // The stage: warm planks, a bright front lip, pools of spotlight.
    c.Fill(Shape::Rect(0, HORIZON, 1920, 360),
           Paint::Vertical(HORIZON, 1080, {{0, Color::Hex(0x9a6438)}, {1, Color::Hex(0x5a3520)}}));
    for (int i = -12; i <= 12; ++i) {
        // Plank seams run towards a point above the stage.
        float xTop = 960 + float(i) * 95, xBottom = 960 + float(i) * 190;
        c.Fill(Shape::Polygon({{xTop - 1, HORIZON}, {xTop + 1, HORIZON}, {xBottom + 2, 1080}, {xBottom - 2, 1080}}),
               Color::Hex(0x3d2414, 0.25f));
    }
    c.Fill(Shape::Rect(0, HORIZON - 6, 1920, 16), Color::Hex(0xc48a55));
    c.Fill(Shape::Rect(0, HORIZON + 10, 1920, 5), Color::Hex(0x3d2414, 0.5f));
    for (float x : {480.0f, 960.0f, 1440.0f})
        c.Fill(Shape::Ellipse(x, 870, 300, 90), Paint::Glow({x, 870}, 300, 90, Color::Hex(0xfff3c4, 0.35f)));

    // Red curtains and a scalloped pelmet frame the show; darker folds run down the outer part.
    for (bool left : {true, false}) {
        c.Fill(left ? Curtain(0, 170, true) : Curtain(1750, 1920, false), Color::Hex(0xb51d2e));
        for (int k = 0; k < 3; ++k) {
            float fx = left ? 14.0f + float(k) * 32.0f : 1920.0f - 28.0f - float(k) * 32.0f;
            c.Fill(Shape::Rect(fx, 0, 14, 1080),
                   Paint::Linear({fx, 0}, {fx + 14, 0}, {{0, Color::Hex(0x7a0c1a, 0)}, {0.5f, Color::Hex(0x7a0c1a, 0.55f)},
                                                          {1, Color::Hex(0x7a0c1a, 0)}}));
        }
        float tie = left ? 100.0f : 1820.0f;
        c.Fill(Shape::RoundedRect(tie - 45, 600, 90, 22, 11), Color::Hex(0xf2c14e));
    }
    Shape pelmet = Shape::Rect(0, 0, 1920, 70);
    for (int k = 0; k < 12; ++k) pelmet.Add(Shape::Ellipse(80 + float(k) * 160, 70, 80, 34));
    c.Fill(pelmet, Paint::Vertical(0, 104, {{0, Color::Hex(0x7a0c1a)}, {1, Color::Hex(0xc42436)}}));
    c.Fill(Shape::Rect(0, 60, 1920, 6), Color::Hex(0xf2c14e));
}

}  // namespace bs::sprites
