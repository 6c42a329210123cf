/*
 * Paints the mini-game images in code and queues them as jobs. AddMiniGameSprites pairs an output
 * path and a canvas size with a painter, and the painter later layers fills back to front, so the
 * order of the Fill calls is the stacking order. The painters for 128 by 128 images use fixed
 * coordinates around (64, 64) and fit only that size, while the play line reads its size from the
 * canvas.
 */
#include <array>
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "tools/sprites/Sprites.h"

namespace bs::sprites {

namespace {

// One bright colour per musician (by CharacterType number), spread round the colour wheel.
Color TypeColour(int type) {
    static constexpr std::array<uint32_t, 19> COLOURS{
        0xff7043, 0xe53935, 0x7cb342, 0x8d6e63, 0x26c6da, 0xab47bc, 0x5c6bc0, 0xec407a, 0xef5350, 0x9ccc65,
        0x29b6f6, 0xffa726, 0x42a5f5, 0x66bb6a, 0xf06292, 0xffca28, 0xffd54f, 0x26a69a, 0xffee58};
    // The modulo keeps the index inside the table: type 19 reuses the colour of type 0.
    return Color::Hex(COLOURS[size_t(type) % COLOURS.size()]);
}

// Blends straight channels, alpha included: t = 0 gives a, t = 1 gives b, and t is not clamped. A
// channel of 0.2 mixed 0.35 towards white becomes 0.2 + 0.8 * 0.35 = 0.48.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void PaintNoteSprite(Canvas& c, int variant) {
    static constexpr std::array<uint32_t, 4> COLOURS{0xff5252, 0x448aff, 0x69f0ae, 0xffd740};
    const Color colour = Color::Hex(COLOURS[size_t(variant) % COLOURS.size()]);
    const bool pair = variant % 2 == 1;
    // A round sticker with a music note on it: readable at a glance, whatever the note.
    c.Fill(Shape::Circle(64, 68, 60), Paint::Glow({64, 68}, 60, 60, Color(0, 0, 0, 0.35f)));
    // Radius 58 under the coloured disc's 51 leaves a white border 7 pixels wide.
    c.Fill(Shape::Circle(64, 64, 58), Color::White());
    // The gradient centre sits up and to the left of the disc's centre, which makes the disc look
    // domed. Its far edge lies about 70 pixels from that centre, past the radius of 60, and there
    // takes the last stop's plain colour.
    c.Fill(Shape::Circle(64, 64, 51),
           Paint::Radial({54, 48}, 60, 60, {{0, Mix(colour, Color::White(), 0.35f)}, {1, colour}}));
    // The second head of a pair stands 1.7 sizes to the right (37 pixels at size 22), so the pair
    // is drawn smaller and starts further left to stay centred.
    Shape note = pair ? MusicNote(42, 88, 22, true) : MusicNote(54, 90, 28, false);
    // The same note moved down 3 pixels is its shadow, so it must be filled before the white one.
    c.Fill(note.Transformed({0, 0}, 0, {1, 1}, {0, 3}), Color(0, 0, 0, 0.25f));
    c.Fill(note, Color::White());
    c.Fill(Shape::Ellipse(48, 34, 22, 10), Color(1, 1, 1, 0.35f));
}

void PaintBubble(Canvas& c, int type, int variant) {
    const Color colour = TypeColour(type);
    // A soap bubble: a clear body tinted with the musician's colour, a bright rim, a window highlight.
    c.Fill(Shape::Circle(64, 64, 60), Paint::Radial({64, 64}, 60, 60,
                                                    {{0, Color(colour.r, colour.g, colour.b, 0.18f)},
                                                     {0.75f, Color(colour.r, colour.g, colour.b, 0.35f)},
                                                     {1, Color(colour.r, colour.g, colour.b, 0.85f)}}));
    // A disc of 60 with a hole of 55 gives a rim 5 pixels wide without covering the clear body.
    Shape rim = Shape::Circle(64, 64, 60);
    rim.AddHole(Shape::Circle(64, 64, 55));
    c.Fill(rim, Mix(colour, Color::White(), 0.4f));
    Color motif = Mix(colour, Color::Hex(0x202040), 0.35f);
    switch (variant % 3) {
        case 0:
            c.Fill(MusicNote(56, 84, 20, false), motif);
            break;
        case 1:
            c.Fill(MusicNote(44, 82, 16, true), motif);
            break;
        default:
            c.Fill(Shape::Star(64, 66, 24, 11, 5), motif);
            break;
    }
    c.Fill(Shape::Ellipse(42, 36, 16, 9).Transformed({42, 36}, -0.6f), Color(1, 1, 1, 0.85f));
    c.Fill(Shape::Circle(88, 92, 5), Color(1, 1, 1, 0.6f));
}

void PaintSpotMark(Canvas& c) {
    // The badge of a spot that opens a game: a gold star with a music note, on every stage alike.
    c.Fill(Shape::Star(64, 68, 60, 30, 5), Paint::Glow({64, 68}, 60, 60, Color(0, 0, 0, 0.35f)));
    // The dark star reaches 60 pixels and the gold one over it 52, so the dark one shows as an
    // outline.
    c.Fill(Shape::Star(64, 64, 60, 30, 5), Color::Hex(0x8d5b00));
    c.Fill(Shape::Star(64, 64, 52, 25, 5),
           Paint::Vertical(12, 116, {{0, Color::Hex(0xfff59d)}, {1, Color::Hex(0xffa000)}}));
    c.Fill(MusicNote(56, 80, 16, false), Color::Hex(0x6d3f00));
    c.Fill(Shape::Ellipse(50, 40, 12, 6), Color(1, 1, 1, 0.5f));
}

void PaintPlayLine(Canvas& c) {
    const float w = float(c.Width()), h = float(c.Height());
    // A radius of half the height rounds the ends fully, and the line fades over the outer 15% at
    // each end, about 77 pixels at a width of 512.
    c.Fill(Shape::RoundedRect(0, 0, w, h, h / 2), Paint::Linear({0, 0}, {w, 0},
                                                                {{0, Color(1, 1, 1, 0)},
                                                                 {0.15f, Color(1, 1, 1, 0.9f)},
                                                                 {0.85f, Color(1, 1, 1, 0.9f)},
                                                                 {1, Color(1, 1, 1, 0)}}));
}

void AddMiniGameSprites(std::vector<SpriteJob>& jobs) {
    // The loop value is captured by copy, so each job keeps its own number after the loop has
    // moved on.
    for (int v = 0; v < 4; ++v)
        jobs.push_back({"sprites/minigames/note_" + std::to_string(v) + ".png", 128, 128,
                        [v](Canvas& c) { PaintNoteSprite(c, v); }});
    // 19 types match the size of the table in TypeColour, and 3 variants match the cases in
    // PaintBubble: 57 images, with the type before the variant in the name.
    for (int t = 0; t < 19; ++t)
        for (int v = 0; v < 3; ++v)
            jobs.push_back({"sprites/minigames/bubbles/" + std::to_string(t) + "_" + std::to_string(v) + ".png", 128,
                            128, [t, v](Canvas& c) { PaintBubble(c, t, v); }});
    jobs.push_back({"sprites/minigames/spot_mark.png", 128, 128, PaintSpotMark});
    jobs.push_back({"sprites/minigames/play_line.png", 512, 16, PaintPlayLine});
}

}  // namespace bs::sprites
