/*
 * Paints ten animal faces, six drop-object pictures and three finale effects from plain shapes.
 * PaintAnimal lays down a floor shadow, hands the singing flag to one animal's painter, and adds
 * the music note last. Painters work from back to front, because a later fill covers an earlier
 * one, so the order of calls is part of each picture. Animals use fixed positions centred on x =
 * 128 with y pointing down, and mirror many paired parts with s = -1 and 1. The finale effects
 * that use random numbers start from fixed seeds, so their pictures can be repeated.
 */
#include "tools/sprites/Animals.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "tools/sprites/Sprites.h"

namespace bs::sprites {

namespace {

const Color INK = Color::Hex(0x2b2024);

// A filled ellipse with a dark cartoon rim.
void Blob(Canvas& c, float cx, float cy, float rx, float ry, const Paint& paint, float rim = 5) {
    // The rim is a larger ellipse underneath, so the caller's radii exclude it: the cat's head has
    // a radius of 94 across, or 99 with its rim.
    c.Fill(Shape::Ellipse(cx, cy, rx + rim, ry + rim), INK);
    c.Fill(Shape::Ellipse(cx, cy, rx, ry), paint);
}

// Callers pass the same cy and ry as for the Blob, so the gradient runs exactly from its top to
// its bottom: 148 and 82 give 66 to 230.
Paint Shaded(float cy, float ry, uint32_t light, uint32_t dark) {
    return Paint::Vertical(cy - ry, cy + ry, {{0, Color::Hex(light)}, {1, Color::Hex(dark)}});
}

void Eye(Canvas& c, float x, float y, float r, bool happy) {
    if (happy) {  // singing: eyes closed in a happy arc
        // With y pointing down, angles from 1.1 to 1.9 PI trace the upper part of the ellipse, an
        // arch. The centre is lowered so that the arch sits near the middle of the open eye.
        c.Fill(Shape::Stroke(Arc(x, y + r * 0.4f, r * 0.9f, r * 0.8f, PI * 1.1f, PI * 1.9f), r * 0.45f), INK);
        return;
    }
    c.Fill(Shape::Ellipse(x, y, r, r * 1.15f), Color::White());
    // The pupil and the glint have fixed shifts that are not mirrored, so a pair of eyes looks the
    // same way. For r = 17 the pupil sits about 2 right and 2.6 down.
    c.Fill(Shape::Ellipse(x + r * 0.12f, y + r * 0.15f, r * 0.55f, r * 0.7f), INK);
    c.Fill(Shape::Circle(x + r * 0.3f, y - r * 0.2f, r * 0.22f), Color::White());
}

void Eyes(Canvas& c, float y, float spread, float r, bool happy) {
    Eye(c, 128 - spread, y, r, happy);
    Eye(c, 128 + spread, y, r, happy);
}

void Cheeks(Canvas& c, float y, float spread, float r) {
    for (float s : {-1.0f, 1.0f})
        c.Fill(Shape::Ellipse(128 + s * spread, y, r, r * 0.6f),
               Paint::Glow({128 + s * spread, y}, r, r * 0.6f, Color::Hex(0xff6f91, 0.6f)));
}

// A closed smile, or an open singing mouth with a tongue.
void Mouth(Canvas& c, float x, float y, float w, bool open) {
    if (!open) {
        // The arc's centre is raised so that its lowest point lands near y: for w = 30 and y = 200
        // the centre is at 189.5 and the bottom at 201.5. Angles between 0 and PI give the lower
        // curve, a smile.
        c.Fill(Shape::Stroke(Arc(x, y - w * 0.35f, w * 0.5f, w * 0.4f, PI * 0.15f, PI * 0.85f), w * 0.12f), INK);
        return;
    }
    c.Fill(Shape::Ellipse(x, y, w * 0.45f, w * 0.5f), INK);
    c.Fill(Shape::Ellipse(x, y + w * 0.22f, w * 0.3f, w * 0.2f), Color::Hex(0xff6f8a));
}

void SingingNote(Canvas& c) {
    c.Fill(MusicNote(214, 70, 26, false, 0.2f).Transformed({0, 0}, 0, {1, 1}, {2, 3}), Color(0, 0, 0, 0.25f));
    c.Fill(MusicNote(214, 70, 26, false, 0.2f), Color::Hex(0x7c4dff));
}

void Whiskers(Canvas& c, float y, float from, float length) {
    for (float s : {-1.0f, 1.0f})
        for (int k = -1; k <= 1; ++k) {
            // The outer ends are spaced 14 apart against 6 at the face, so the whiskers fan out.
            // On the cat's right side the lowest one goes from {168, 188} to {230, 192}.
            float x0 = 128 + s * from, x1 = 128 + s * (from + length);
            c.Fill(Shape::Stroke({{x0, y + float(k) * 6}, {x1, y + float(k) * 14 - 4}}, 3.5f), INK);
        }
}

void PaintCat(Canvas& c, bool sing) {
    for (float s : {-1.0f, 1.0f}) {
        Shape ear = Shape::Polygon({{128 + s * 30, 82}, {128 + s * 78, 22}, {128 + s * 92, 104}});
        // Scaling about a point near the triangle's centroid makes the ink show on all sides;
        // about a corner, the rim would vanish there. The ears go before the head, which hides
        // their bases.
        c.Fill(ear.Transformed({128 + s * 66, 70}, 0, {1.12f, 1.12f}), INK);
        c.Fill(ear, Color::Hex(0xff9a3c));
        c.Fill(Shape::Polygon({{128 + s * 48, 84}, {128 + s * 76, 46}, {128 + s * 82, 96}}), Color::Hex(0xffb3c1));
    }
    Blob(c, 128, 148, 94, 82, Shaded(148, 82, 0xffb35c, 0xf07f1a));
    for (float s : {-1.0f, 1.0f})
        c.Fill(Shape::Stroke({{128 + s * 14, 70}, {128 + s * 20, 96}}, 8), Color::Hex(0xd9661a));
    c.Fill(Shape::Ellipse(128, 186, 50, 34), Color::Hex(0xfff1e0));
    Eyes(c, 134, 40, 17, sing);
    c.Fill(Shape::Polygon({{116, 166}, {140, 166}, {128, 180}}), Color::Hex(0xff6f91));
    Whiskers(c, 182, 40, 62);
    Mouth(c, 128, 200, sing ? 34 : 30, sing);
}

void PaintDog(Canvas& c, bool sing) {
    Blob(c, 128, 140, 88, 84, Shaded(140, 84, 0xd7a46a, 0xb07b43));
    for (float s : {-1.0f, 1.0f}) {
        // The pivot at y = 100 is near the top of the ear, so the ear swings like a hanging flap,
        // and s mirrors the lean. Unlike the cat's, these ears come after the head and lie over
        // it.
        Shape ear = Shape::Ellipse(128 + s * 78, 142, 28, 60).Transformed({128 + s * 78, 100}, s * -0.25f);
        // The two scales differ because the ear is narrow: 28 * 0.15 = 4.2 and 60 * 0.08 = 4.8
        // give a rim of nearly even width.
        c.Fill(ear.Transformed({128 + s * 78, 142}, 0, {1.15f, 1.08f}), INK);
        c.Fill(ear, Color::Hex(0x7a4a24));
    }
    c.Fill(Shape::Ellipse(96, 118, 28, 26), Color::Hex(0xfff1e0, 0.9f));  // a patch round one eye
    c.Fill(Shape::Ellipse(128, 184, 54, 40), Color::Hex(0xfff1e0));
    Eyes(c, 122, 36, 15, sing);
    c.Fill(Shape::Ellipse(128, 164, 20, 14), INK);
    c.Fill(Shape::Ellipse(122, 160, 6, 4), Color(1, 1, 1, 0.7f));
    if (sing) {
        Mouth(c, 128, 200, 40, true);
    } else {
        c.Fill(Shape::Stroke({{128, 176}, {128, 190}}, 4), INK);
        Mouth(c, 128, 200, 34, false);
        c.Fill(Shape::RoundedRect(118, 196, 20, 28, 10), Color::Hex(0xff6f8a));  // tongue out
    }
}

void PaintFrog(Canvas& c, bool sing) {
    // The eye bumps go under the body but the eyes go over it; painted here, the eyes would lose
    // their lower part to the body.
    for (float s : {-1.0f, 1.0f}) Blob(c, 128 + s * 50, 86, 40, 38, Color::Hex(0x7bd14a));
    Blob(c, 128, 158, 108, 72, Shaded(158, 72, 0x8ee05a, 0x4fa52a));
    for (float s : {-1.0f, 1.0f}) Eye(c, 128 + s * 50, 84, 24, sing);
    Cheeks(c, 170, 72, 18);
    for (float s : {-1.0f, 1.0f}) c.Fill(Shape::Circle(128 + s * 10, 140, 3.5f), Color::Hex(0x2f6b17));
    if (sing) {
        c.Fill(Shape::Ellipse(128, 184, 58, 30), INK);
        c.Fill(Shape::Ellipse(128, 196, 38, 14), Color::Hex(0xff6f8a));
    } else {
        c.Fill(Shape::Stroke(Arc(128, 150, 66, 36, PI * 0.15f, PI * 0.85f), 6), INK);
    }
}

void PaintBird(Canvas& c, bool sing) {
    for (int k = 0; k < 3; ++k)  // a tuft
        c.Fill(Shape::Ellipse(118 + float(k) * 10, 50, 6, 20)
                   .Transformed({118 + float(k) * 10, 66}, (float(k) - 1) * 0.4f),
               Color::Hex(0x1565c0));
    Blob(c, 128, 140, 86, 86, Shaded(140, 86, 0x64b5f6, 0x1e88e5));
    c.Fill(Shape::Ellipse(128, 176, 56, 44), Color::Hex(0xbbdefb));
    for (float s : {-1.0f, 1.0f})
        c.Fill(Shape::Ellipse(128 + s * 82, 160, 22, 44).Transformed({128 + s * 82, 140}, s * 0.5f),
               Color::Hex(0x1565c0));
    Eyes(c, 118, 32, 16, sing);
    if (sing) {
        c.Fill(Shape::Polygon({{104, 146}, {152, 146}, {128, 124}}), Color::Hex(0xff9800));
        c.Fill(Shape::Polygon({{108, 152}, {148, 152}, {128, 178}}), Color::Hex(0xf57c00));
        c.Fill(Shape::Polygon({{110, 147}, {146, 147}, {128, 162}}), INK);
    } else {
        c.Fill(Shape::Polygon({{106, 146}, {150, 146}, {128, 172}}), Color::Hex(0xff9800));
        c.Fill(Shape::Stroke({{108, 148}, {148, 148}}, 3), Color::Hex(0xc66900));
    }
    Cheeks(c, 150, 56, 14);
}

void PaintDuck(Canvas& c, bool sing) {
    c.Fill(Shape::Stroke(CubicCurve({128, 62}, {120, 30}, {146, 26}, {150, 44}), 9), Color::Hex(0xf9a825));
    Blob(c, 128, 136, 86, 84, Shaded(136, 84, 0xfff176, 0xfbc02d));
    Eyes(c, 112, 34, 15, sing);
    Cheeks(c, 150, 60, 14);
    const Color bill = Color::Hex(0xff8f00), billDark = Color::Hex(0xe65100);
    if (sing) {
        c.Fill(Shape::Ellipse(128, 158, 60, 18), bill);
        c.Fill(Shape::Ellipse(128, 190, 48, 14), billDark);
        c.Fill(Shape::Ellipse(128, 176, 42, 14), INK);
    } else {
        c.Fill(Shape::Ellipse(128, 166, 62, 22), bill);
        c.Fill(Shape::Stroke({{80, 168}, {176, 168}}, 4), billDark);
        for (float s : {-1.0f, 1.0f}) c.Fill(Shape::Circle(128 + s * 14, 158, 3), billDark);
    }
}

void PaintCow(Canvas& c, bool sing) {
    for (float s : {-1.0f, 1.0f}) {
        // One curve stroked twice, 16 and then 10 wide, leaves 3 of ink on each side.
        c.Fill(Shape::Stroke(QuadraticCurve({128 + s * 46, 70}, {128 + s * 72, 56}, {128 + s * 74, 24}), 16), INK);
        c.Fill(Shape::Stroke(QuadraticCurve({128 + s * 46, 70}, {128 + s * 72, 56}, {128 + s * 74, 24}), 10),
               Color::Hex(0xfff3d6));
        Blob(c, 128 + s * 90, 104, 26, 14, Color::Hex(0xf5f5f5), 4);
    }
    Blob(c, 128, 132, 82, 84, Color::Hex(0xfafafa));
    c.Fill(Shape::Ellipse(90, 92, 28, 24).Add(Shape::Circle(72, 112, 14)), INK);
    c.Fill(Shape::Ellipse(170, 132, 20, 26), INK);
    Eyes(c, 118, 32, 14, sing);
    Blob(c, 128, 184, 66, 42, Shaded(184, 42, 0xffc1cc, 0xf48fb1), 4);
    for (float s : {-1.0f, 1.0f}) c.Fill(Shape::Ellipse(128 + s * 26, 176, 9, 12), Color::Hex(0xad4a6a));
    if (sing) {
        c.Fill(Shape::Ellipse(128, 204, 20, 14), INK);
    } else {
        c.Fill(Shape::Stroke(Arc(128, 192, 22, 12, PI * 0.2f, PI * 0.8f), 4), Color::Hex(0xad4a6a));
    }
}

void PaintSheep(Canvas& c, bool sing) {
    Shape wool;
    for (int k = 0; k < 12; ++k) {
        float a = float(k) / 12 * 2 * PI;
        // The circles stand 30 degrees apart, the first at {210, 138}. Neighbours are closer than
        // their diameter of 68, so they overlap into a scalloped edge.
        wool.Add(Shape::Circle(128 + std::cos(a) * 82, 138 + std::sin(a) * 76, 34));
    }
    // Sideways, the circles reach inwards only to 48 from the middle, and this ellipse fills the
    // hole. Since all are one shape, the ink follows the outer edge and not each circle.
    wool.Add(Shape::Ellipse(128, 138, 90, 84));
    c.Fill(wool.Transformed({128, 138}, 0, {1.06f, 1.06f}), INK);
    c.Fill(wool, Paint::Radial({110, 110}, 140, 140, {{0, Color::White()}, {1, Color::Hex(0xe0e0e0)}}));
    for (float s : {-1.0f, 1.0f}) Blob(c, 128 + s * 66, 132, 26, 13, Color::Hex(0x5d4a44), 3);
    Blob(c, 128, 150, 50, 62, Shaded(150, 62, 0x6d5a52, 0x4e3d36), 4);
    c.Fill(Shape::Circle(128, 86, 30).Add(Shape::Circle(104, 96, 20)).Add(Shape::Circle(152, 96, 20)), Color::White());
    Eyes(c, 136, 22, 12, sing);
    c.Fill(Shape::Ellipse(128, 170, 12, 7), Color::Hex(0x2b2024));
    Mouth(c, 128, 192, 26, sing);
}

void PaintPig(Canvas& c, bool sing) {
    for (float s : {-1.0f, 1.0f}) {
        Shape ear = Shape::Polygon({{128 + s * 36, 76}, {128 + s * 84, 30}, {128 + s * 88, 96}});
        c.Fill(ear.Transformed({128 + s * 70, 66}, 0, {1.14f, 1.14f}), INK);
        c.Fill(ear, Color::Hex(0xf48fb1));
    }
    Blob(c, 128, 144, 94, 84, Shaded(144, 84, 0xffc1d6, 0xf48fb1));
    Eyes(c, 114, 38, 14, sing);
    Blob(c, 128, 164, 36, 26, Color::Hex(0xf06292), 4);
    for (float s : {-1.0f, 1.0f}) c.Fill(Shape::Ellipse(128 + s * 13, 164, 7, 10), Color::Hex(0x8e2450));
    Cheeks(c, 170, 66, 16);
    Mouth(c, 128, 208, 30, sing);
}

void PaintOwl(Canvas& c, bool sing) {
    for (float s : {-1.0f, 1.0f}) {
        Shape tuft = Shape::Polygon({{128 + s * 40, 70}, {128 + s * 86, 24}, {128 + s * 80, 86}});
        c.Fill(tuft.Transformed({128 + s * 70, 60}, 0, {1.14f, 1.14f}), INK);
        c.Fill(tuft, Color::Hex(0x6d4c41));
    }
    Blob(c, 128, 146, 90, 90, Shaded(146, 90, 0xa1887f, 0x6d4c41));
    c.Fill(Shape::Ellipse(128, 196, 50, 40), Color::Hex(0xd7ccc8));
    for (int k = 0; k < 3; ++k)
        c.Fill(Shape::Stroke(Arc(112 + float(k) * 16, 188, 8, 6, 0.2f, PI - 0.2f), 3), Color::Hex(0x8d6e63));
    for (float s : {-1.0f, 1.0f}) {
        // The owl's eyes are built here from two discs and then either an arc or a pupil. The
        // glint's + 6 is not multiplied by s, so both glints are on the right.
        c.Fill(Shape::Circle(128 + s * 38, 122, 36), Color::Hex(0xffcc80));
        c.Fill(Shape::Circle(128 + s * 38, 122, 30), Color::Hex(0xfff8e1));
        if (sing) {
            c.Fill(Shape::Stroke(Arc(128 + s * 38, 128, 16, 12, PI * 1.1f, PI * 1.9f), 6), INK);
        } else {
            c.Fill(Shape::Circle(128 + s * 38, 124, 17), INK);
            c.Fill(Shape::Circle(128 + s * 38 + 6, 117, 5), Color::White());
        }
    }
    if (sing) {
        c.Fill(Shape::Polygon({{116, 148}, {140, 148}, {128, 138}}), Color::Hex(0xffa000));
        c.Fill(Shape::Ellipse(128, 160, 10, 10), INK);
        c.Fill(Shape::Polygon({{118, 168}, {138, 168}, {128, 178}}), Color::Hex(0xffa000));
    } else {
        c.Fill(Shape::Polygon({{114, 150}, {142, 150}, {128, 176}}), Color::Hex(0xffa000));
    }
}

void PaintMouse(Canvas& c, bool sing) {
    for (float s : {-1.0f, 1.0f}) {
        Blob(c, 128 + s * 74, 70, 50, 50, Color::Hex(0xb0bec5));
        c.Fill(Shape::Circle(128 + s * 74, 72, 34), Color::Hex(0xf8bbd0));
    }
    Blob(c, 128, 152, 80, 74, Shaded(152, 74, 0xcfd8dc, 0x90a4ae));
    Eyes(c, 140, 32, 13, sing);
    c.Fill(Shape::Circle(128, 172, 11), Color::Hex(0xf06292));
    Whiskers(c, 176, 22, 66);
    Cheeks(c, 178, 52, 13);
    if (sing) {
        Mouth(c, 128, 200, 26, true);
    } else {
        Mouth(c, 128, 194, 24, false);
        // The teeth start at 192 and the smile's lowest point is about 195, so they have to be
        // painted after it to cover the line.
        c.Fill(Shape::RoundedRect(121, 192, 14, 14, 3), Color::White());  // front teeth
    }
}

}  // namespace

void PaintAnimal(Canvas& c, Animal animal, bool singing) {
    c.Fill(Shape::Ellipse(128, 238, 86, 12), Paint::Glow({128, 238}, 86, 12, Color(0, 0, 0, 0.3f)));
    // There is no default case: a value outside the list would paint no animal, just the shadow
    // and, when singing, the note.
    switch (animal) {
        case Animal::Cat:
            PaintCat(c, singing);
            break;
        case Animal::Dog:
            PaintDog(c, singing);
            break;
        case Animal::Frog:
            PaintFrog(c, singing);
            break;
        case Animal::Bird:
            PaintBird(c, singing);
            break;
        case Animal::Duck:
            PaintDuck(c, singing);
            break;
        case Animal::Cow:
            PaintCow(c, singing);
            break;
        case Animal::Sheep:
            PaintSheep(c, singing);
            break;
        case Animal::Pig:
            PaintPig(c, singing);
            break;
        case Animal::Owl:
            PaintOwl(c, singing);
            break;
        case Animal::Mouse:
            PaintMouse(c, singing);
            break;
    }
    if (singing) SingingNote(c);
}

void PaintDropObject(Canvas& c, DropObject object) {
    // Shapes are placed by fixed offsets from m, so a change to DROP_PICTURE_SIZE would recentre
    // them without resizing them, and the vertical gradients would keep their fixed ends, such as
    // 14 to 100 for the star.
    const float m = DROP_PICTURE_SIZE / 2.0f;
    c.Fill(Shape::Circle(m, m, m - 2), Paint::Glow({m, m}, m - 2, m - 2, Color(1, 1, 1, 0.45f)));
    switch (object) {
        case DropObject::Star: {
            Shape star = Shape::Star(m, m + 4, 46, 21, 5);
            c.Fill(star.Transformed({m, m + 4}, 0, {1.14f, 1.14f}), INK);
            c.Fill(star, Paint::Vertical(14, 100, {{0, Color::Hex(0xfff59d)}, {1, Color::Hex(0xffb300)}}));
            c.Fill(Shape::Ellipse(m - 10, m - 6, 8, 12), Color(1, 1, 1, 0.6f));
            break;
        }
        case DropObject::Heart: {
            Shape heart = Shape::Circle(m - 19, m - 10, 24).Add(Shape::Circle(m + 19, m - 10, 24));
            // The triangle's top corners are 42 out, and the circles' edge at that height is about
            // 41.6 out, so the sides join smoothly. All three parts are one shape, so the scaled
            // copy gives a single rim.
            heart.Add(Shape::Polygon({{m - 42, m - 2}, {m + 42, m - 2}, {m, m + 44}}));
            c.Fill(heart.Transformed({m, m}, 0, {1.12f, 1.12f}), INK);
            c.Fill(heart, Paint::Vertical(12, 100, {{0, Color::Hex(0xff6f91)}, {1, Color::Hex(0xd81b60)}}));
            c.Fill(Shape::Ellipse(m - 22, m - 18, 9, 12), Color(1, 1, 1, 0.55f));
            break;
        }
        case DropObject::Note: {
            Shape note = MusicNote(m - 16, m + 28, 30, true, 0);
            c.Fill(note.Transformed({m, m}, 0, {1.1f, 1.1f}), INK);
            c.Fill(note, Color::Hex(0x7c4dff));
            break;
        }
        case DropObject::Snowflake: {
            for (int k = 0; k < 6; ++k) {
                float a = float(k) * PI / 3;
                Vector2 tip{m + std::cos(a) * 44, m + std::sin(a) * 44};
                Vector2 mid{m + std::cos(a) * 26, m + std::sin(a) * 26};
                c.Fill(Shape::Stroke({{m, m}, tip}, 9), Color::Hex(0x4fc3f7));
                // The side barbs leave the arm at 26 and turn 0.6 radians either way. They reach
                // about 37.6 along the arm, short of the tip at 44.
                for (float b : {-0.6f, 0.6f})
                    c.Fill(Shape::Stroke({mid, {mid.x + std::cos(a + b) * 14, mid.y + std::sin(a + b) * 14}}, 7),
                           Color::Hex(0x4fc3f7));
            }
            c.Fill(Shape::Circle(m, m, 10), Color::White());
            break;
        }
        case DropObject::Candy: {
            for (float s : {-1.0f, 1.0f})
                c.Fill(Shape::Polygon({{m + s * 22, m}, {m + s * 50, m - 22}, {m + s * 50, m + 22}}),
                       Color::Hex(0xff80ab));
            Blob(c, m, m, 28, 28, Color::Hex(0xff4081), 4);
            for (int k = -1; k <= 1; ++k)
                c.Fill(Shape::Stroke({{m - 18 + float(k) * 14, m - 18}, {m - 2 + float(k) * 14, m + 18}}, 6),
                       Color::White());
            break;
        }
        case DropObject::Flower: {
            for (int k = 0; k < 6; ++k) {
                float a = float(k) * PI / 3;
                Blob(c, m + std::cos(a) * 26, m + std::sin(a) * 26, 18, 18, Color::Hex(0xffd54f), 3);
            }
            Blob(c, m, m, 18, 18, Color::Hex(0xff7043), 3);
            break;
        }
    }
}

void PaintFinaleBurst(Canvas& c) {
    const float w = float(c.Width()), h = float(c.Height());
    const Vector2 o{w / 2, h / 2};
    const int rays = 16;
    for (int k = 0; k < rays; ++k) {
        // Rays start 22.5 degrees apart and are 11.25 wide, so rays and gaps are equal: k = 1 runs
        // from 22.5 to 33.75.
        float a0 = float(k) / rays * 2 * PI, a1 = a0 + PI / rays;
        Color col = k % 2 ? Color::Hex(0xffeb3b, 0.55f) : Color::Hex(0xff9800, 0.5f);
        // The triangles run past the canvas edge, but the gradient reaches zero alpha at 0.8 of
        // the half width and half height, so no hard edge shows. The clear stop keeps the ray's
        // own colour, so only the alpha changes.
        c.Fill(Shape::Polygon({o,
                               {o.x + std::cos(a0) * w, o.y + std::sin(a0) * w},
                               {o.x + std::cos(a1) * w, o.y + std::sin(a1) * w}}),
               Paint::Radial(o, w / 2, h / 2, {{0, col}, {0.8f, Color(col.r, col.g, col.b, 0)}}));
    }
    c.Fill(Shape::Circle(o.x, o.y, w * 0.22f), Paint::Glow(o, w * 0.22f, w * 0.22f, Color::Hex(0xffffff, 0.9f)));
}

void PaintFinaleFireworks(Canvas& c) {
    const uint32_t colours[] = {0xff5252, 0xffeb3b, 0x69f0ae, 0x40c4ff, 0xe040fb, 0xffab40};
    // These are absolute canvas positions, so unlike the burst and the confetti the fireworks do
    // not follow the canvas size.
    const Vector2 centres[] = {{330, 260}, {960, 190}, {1590, 280}, {600, 640}, {1330, 620}};
    Random rng(0xF1E4u);
    for (size_t b = 0; b < std::size(centres); ++b) {
        const Vector2 o = centres[b];
        const Color col = Color::Hex(colours[b % std::size(colours)]);
        c.Fill(Shape::Circle(o.x, o.y, 170), Paint::Glow(o, 170, 170, Color(col.r, col.g, col.b, 0.35f)));
        const int sparks = 18;
        for (int k = 0; k < sparks; ++k) {
            // Sparks are 20 degrees apart and the jitter adds at most 0.1 radians, about 5.7
            // degrees, so they keep their order round the circle.
            float a = float(k) / sparks * 2 * PI + rng.Value() * 0.1f;
            // r0 stays within 40 to 60 and r1 within 130 to 170, so the spark always points
            // outwards. Each Value call advances the one generator, so an extra call would change
            // the sparks after it.
            float r0 = 40 + rng.Value() * 20, r1 = 130 + rng.Value() * 40;
            c.Fill(Shape::Stroke({{o.x + std::cos(a) * r0, o.y + std::sin(a) * r0},
                                  {o.x + std::cos(a) * r1, o.y + std::sin(a) * r1}},
                                 7),
                   col);
            c.Fill(Shape::Star(o.x + std::cos(a) * (r1 + 14), o.y + std::sin(a) * (r1 + 14), 12, 4, 4), Color::White());
        }
        c.Fill(Shape::Circle(o.x, o.y, 16), Color::White());
    }
}

void PaintFinaleConfetti(Canvas& c) {
    const uint32_t colours[] = {0xff5252, 0xffeb3b, 0x69f0ae, 0x40c4ff, 0xe040fb, 0xffab40, 0xffffff};
    Random rng(0xC0FE771u);
    const float w = float(c.Width()), h = float(c.Height());
    for (int i = 0; i < 260; ++i) {
        // An angle is drawn even for the circles, which do not use it, so changing a piece's shape
        // does not shift the random values of the pieces after it.
        float x = rng.Value() * w, y = rng.Value() * h, a = rng.Value() * 2 * PI;
        // With 6.999 in place of 7, even a value of 1 gives index 6, the last of the seven
        // colours.
        Color col = Color::Hex(colours[size_t(rng.Value() * 6.999f)]);
        // Fives are tested first, so i = 15 is a star. Out of 260 pieces that makes 52 stars, 69
        // circles and 139 rectangles. A rectangle's corner is set back by half its size, so it
        // turns about its own middle.
        if (i % 5 == 0)
            c.Fill(Shape::Star(x, y, 13, 6, 5, a), col);
        else if (i % 3 == 0)
            c.Fill(Shape::Circle(x, y, 7), col);
        else
            c.Fill(Shape::Rect(x - 11, y - 5, 22, 10).Transformed({x, y}, a), col);
    }
}

}  // namespace bs::sprites
