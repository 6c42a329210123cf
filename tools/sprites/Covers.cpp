/*
 * Paints two full-screen 1920 by 1080 backdrops, a warm loading cover and a sunny menu landscape.
 * Both start with a vertical gradient over the whole canvas and layer light, decoration and notes
 * on it, sharing the helpers for light rays and scattered notes. Fixed seeds drive the random
 * placement, and whatever is painted later lies on top.
 */
#include <cmath>
#include <tuple>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "tools/sprites/Sprites.h"

namespace bs::sprites {

namespace {

// Alternate wedges of light, fading out towards `radius` so they never end in a hard line.
void Sunburst(Canvas& c, Vector2 centre, int rays, float radius, Color colour, bool fade = true) {
    const Paint paint = fade ? Paint::Radial(centre, radius, radius, {{0, colour}, {1, colour.WithAlpha(0)}}) : Paint(colour);
    // Every second wedge is painted: 36 rays give 18 wedges of 10 degrees with equal gaps. An odd
    // count would leave the first and last wedge touching.
    for (int i = 0; i < rays; i += 2) {
        float a0 = 2 * PI * float(i) / float(rays), a1 = 2 * PI * float(i + 1) / float(rays);
        c.Fill(Shape::Polygon({centre, centre + Vector2{std::cos(a0), std::sin(a0)} * radius,
                               centre + Vector2{std::cos(a1), std::sin(a1)} * radius}),
               paint);
    }
}

void ScatterNotes(Canvas& c, int count, uint64_t seed, float alpha, bool keepCentreClear, float maxY = 1000) {
    const uint32_t colours[] = {0xffffff, 0x7c4dff, 0x00b0ff, 0xff4081, 0x00e676, 0xffea00};
    Random rng(seed);
    for (int i = 0; i < count; ++i) {
        float x = rng.Range(80.0f, 1840.0f), y = rng.Range(160.0f, maxY);
        // Skips notes placed between x 540 and 1380 and y 260 and 780, so fewer than count may
        // appear. Only the note's position is tested, so one just outside can still reach in.
        // Colour and note form follow i, skipped notes included.
        if (keepCentreClear && std::abs(x - 960) < 420 && std::abs(y - 520) < 260) continue;
        float size = rng.Range(34.0f, 70.0f), tilt = rng.Range(-0.35f, 0.35f);
        Shape note = MusicNote(x, y, size, i % 3 == 0, tilt);
        c.Fill(note.Transformed({0, 0}, 0, {1, 1}, {5, 7}), Color(0, 0, 0, 0.15f * alpha));
        c.Fill(note, Color::Hex(colours[size_t(i) % 6], alpha));
    }
}

}  // namespace

void PaintLoadingCover(Canvas& c) {
    // Top-to-bottom colours keep every row flat, which keeps the file small.
    c.FillAll(Paint::Vertical(0, 1080, {{0, Color::Hex(0xffd54f)}, {0.5f, Color::Hex(0xff8a65)}, {1, Color::Hex(0xf06292)}}));
    // The corners are about 1101 from the centre, and the flat outer side of a wedge is still
    // about 1395 away at its nearest.
    Sunburst(c, {960, 540}, 36, 1400, Color(1, 1, 1, 0.1f), false);  // reaches past the corners
    c.Fill(Shape::Ellipse(960, 540, 560, 330), Paint::Glow({960, 540}, 560, 330, Color(1, 1, 0.9f, 0.5f)));
    // Confetti.
    Random rng(12);
    const uint32_t colours[] = {0xffffff, 0x7c4dff, 0x00b0ff, 0xffea00, 0x00e676};
    for (int i = 0; i < 70; ++i) {
        float x = rng.Range(0.0f, 1920.0f), y = rng.Range(0.0f, 1080.0f);
        Color col = Color::Hex(colours[size_t(i) % 5], 0.85f);
        // Odd pieces are dots and even ones stars; with five colours, each colour turns up in both
        // forms.
        if (i % 2) c.Fill(Shape::Circle(x, y, rng.Range(5.0f, 11.0f)), col);
        else c.Fill(Shape::Star(x, y, rng.Range(10.0f, 18.0f), 6, 5, rng.Range(0.0f, 1.0f)), col);
    }
    ScatterNotes(c, 26, 7, 1.0f, true);
}

void PaintMenuBackground(Canvas& c) {
    c.FillAll(Paint::Vertical(0, 1080, {{0, Color::Hex(0x4fb3ff)}, {0.65f, Color::Hex(0xaee3ff)}, {1, Color::Hex(0xd8f3ff)}}));
    // The sun with soft rays.
    Sunburst(c, {260, 190}, 24, 900, Color::Hex(0xfff59d, 0.35f));
    c.Fill(Shape::Circle(260, 190, 300), Paint::Glow({260, 190}, 300, 300, Color::Hex(0xfff59d, 0.8f)));
    c.Fill(Shape::Circle(260, 190, 105), Color::Hex(0xffe14d));
    // The element type is deduced from the first entry alone, so that one has to spell out
    // std::tuple.
    for (auto [x, y, w] : {std::tuple{620.0f, 200.0f, 300.0f}, {1150.0f, 150.0f, 380.0f}, {1560.0f, 260.0f, 260.0f},
                           {900.0f, 330.0f, 200.0f}}) {
        c.Fill(Cloud(x + 8, y + 10, w), Color::Hex(0x7fa8c9, 0.25f));
        c.Fill(Cloud(x, y, w), Color::White());
    }
    // Notes are placed no lower than 560 and go in before the hills, which cover anything that
    // hangs down into them.
    ScatterNotes(c, 12, 31, 0.6f, false, 560);
    // Rolling hills, front one quiet for the menu's buttons.
    std::vector<Vector2> back;
    auto b = CubicCurve({0, 720}, {500, 560}, {1100, 760}, {1920, 600});
    // The two bottom corners close the curve into a solid area, right one first to keep the
    // outline from crossing itself.
    back.insert(back.end(), b.begin(), b.end());
    back.push_back({1920, 1080});
    back.push_back({0, 1080});
    c.Fill(Shape::Polygon(back), Color::Hex(0x8bd17c));
    std::vector<Vector2> front;
    auto f = CubicCurve({0, 860}, {600, 760}, {1300, 900}, {1920, 800});
    front.insert(front.end(), f.begin(), f.end());
    front.push_back({1920, 1080});
    front.push_back({0, 1080});
    c.Fill(Shape::Polygon(front), Paint::Vertical(760, 1080, {{0, Color::Hex(0x66bb55)}, {1, Color::Hex(0x3f9a3a)}}));
    Random rng(9);
    const uint32_t petals[] = {0xff80ab, 0xffffff, 0xffea00, 0xb388ff};
    for (int i = 0; i < 24; ++i) {
        // The front hill's edge is no lower than 860 at any x, so flowers from 930 down always
        // stand on grass.
        float x = rng.Range(20.0f, 1900.0f), y = rng.Range(930.0f, 1060.0f);
        c.Fill(Shape::Star(x, y, 12, 7, 5), Color::Hex(petals[size_t(i) % 4]));
        c.Fill(Shape::Circle(x, y, 4), Color::Hex(0xffb300));
    }
}

}  // namespace bs::sprites
