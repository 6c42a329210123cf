// String players: electric guitar, ukulele, bass guitar, double bass, violin and harp.
#include <cmath>

#include "tools/rigs/Figure.h"
#include "tools/rigs/InstrumentParts.h"
#include "tools/rigs/Musicians.h"
#include "tools/rigs/Palette.h"
#include "tools/rigs/Shapes.h"

namespace bs::rigs {

namespace {

// A guitar-like instrument laid along +x from its body to its headstock.
struct GuitarStyle {
    // Fill colours as 0xRRGGBB. guard is read only when soundHole is false, so a style with a
    // sound hole can leave it 0.
    uint32_t body, guard, neck, board, head;
    Vector2 lower, upper;  // bout radii
    float upperAt;         // x of the upper bout's centre
    bool horns;            // a solid body with cutaway horns
    // Picks the fittings: true draws a sound hole and a wooden bridge, false a pickguard, two
    // pickups, a metal bridge and two knobs.
    bool soundHole;
    // The neck's extent along x and its width across y; neckEnd also places the headstock, the
    // pegs and the far string ends.
    float neckStart, neckEnd, neckWidth;
    float stringWidth;
};

// Draws the instrument in the bone's own space, so moving or turning the bone carries all of it.
// Layer 30 holds the large shapes, 31 and 32 the fittings, 33 the strings on top. The large shapes
// take the outline width the caller has set; the details have none, and the width is left at 3 on
// return.
void BuildGuitar(RigBuilder& rig, const std::string& bone, const GuitarStyle& g) {
    rig.Ellipse("guitar", bone, 30, {g.body}, {-8, 0}, g.lower, 36);
    rig.Ellipse("guitar", bone, 30, {g.body}, {g.upperAt, 0}, g.upper, 32);
    if (g.horns) {
        rig.Polygon("guitar_horn", bone, 30, {g.body}, LeafPoints({g.upperAt, g.upper.y * 0.45f}, g.upper.x * 1.35f, 15, 32));
        rig.Polygon("guitar_horn", bone, 30, {g.body}, LeafPoints({g.upperAt, -g.upper.y * 0.45f}, g.upper.x * 1.05f, 13, -30));
    }
    // The neck shares the body's layer so their outlines merge into one shape.
    float neckMid = (g.neckStart + g.neckEnd) * 0.5f, neckLen = g.neckEnd - g.neckStart;
    rig.Rect("neck", bone, 30, {g.neck}, {neckMid, 0}, {neckLen, g.neckWidth}, 2);
    rig.Polygon("headstock", bone, 30, {g.head},
                {{g.neckEnd - 2, -g.neckWidth * 0.6f}, {g.neckEnd + 24, -g.neckWidth * 0.9f},
                 {g.neckEnd + 27, g.neckWidth * 0.5f}, {g.neckEnd - 2, g.neckWidth * 0.6f}});
    rig.SetOutline(0);
    rig.Rect("fretboard", bone, 31, {g.board}, {neckMid, 0}, {neckLen, g.neckWidth * 0.78f}, 1);
    // Frets sit a ninth of the neck apart but at least 6 units, so a short neck isn't crowded. A
    // neck from 34 to 132 steps by 10.9 and gets 8 frets; one from 28 to 70 would step by 4.7, so
    // it uses 6 and gets 6.
    for (float x = g.neckStart + 8; x < g.neckEnd - 3; x += std::max(6.0f, neckLen / 9))
        rig.Rect("fret", bone, 32, {METAL}, {x, 0}, {1.4f, g.neckWidth * 0.78f});
    for (int i = 0; i < 3; ++i)
        rig.Ellipse("peg", bone, 31, {METAL}, {g.neckEnd + 6 + 7 * float(i), g.neckWidth * 0.75f}, {2.5f, 2.5f}, 8);
    if (g.soundHole) {
        rig.Ellipse("soundhole_ring", bone, 31, {WOOD_DARK}, {g.upperAt * 0.45f, 0}, {g.upper.y * 0.5f, g.upper.y * 0.5f}, 20);
        rig.Ellipse("soundhole", bone, 32, {EBONY}, {g.upperAt * 0.45f, 0}, {g.upper.y * 0.4f, g.upper.y * 0.4f}, 20);
        rig.Rect("bridge", bone, 32, {WOOD_DARK}, {-g.lower.x * 0.55f, 0}, {4, g.lower.y * 0.8f}, 1.5f);
    } else {
        rig.Ellipse("pickguard", bone, 31, {g.guard}, {-4, -g.lower.y * 0.25f}, g.lower * 0.62f, 28);
        rig.Rect("pickup", bone, 32, {EBONY}, {-6, 0}, {7, g.lower.y * 0.85f}, 2);
        rig.Rect("pickup", bone, 32, {EBONY}, {9, 0}, {7, g.lower.y * 0.8f}, 2);
        rig.Rect("bridge", bone, 32, {METAL}, {-g.lower.x * 0.62f, 0}, {5, g.lower.y * 0.75f}, 1.5f);
        for (int i = 0; i < 2; ++i)
            rig.Ellipse("knob", bone, 32, {METAL}, {-g.lower.x * 0.6f + 9 * float(i), -g.lower.y * 0.6f - 3 * float(i)},
                        {3.5f, 3.5f}, 10);
    }
    // Repeats the x of whichever bridge was drawn above so the strings start on it; change both
    // together.
    float bridgeX = g.soundHole ? -g.lower.x * 0.55f : -g.lower.x * 0.62f;
    for (int i = 0; i < 4; ++i) {
        // Spreads the strings over -0.3 to 0.3 of the neck width: at width 11, y is -3.3, -1.1,
        // 1.1 and 3.3, inside the fretboard's half width of about 4.3.
        float y = g.neckWidth * 0.3f * (float(i) - 1.5f) / 1.5f;
        rig.Stick("string", bone, 33, {STRING_COLOR}, {bridgeX, y}, {g.neckEnd + 3, y}, g.stringWidth);
    }
    rig.SetOutline(3);
}

// Strumming on every eighth (or plucking on every beat) with one hand while the other changes
// chords along the neck on each beat.
void StrumAndFret(Figure& f, AnimationBuilder& anim, Vector2 origin, float angle, Vector2 strum, float depth,
                  float strokeStep, const std::vector<float>& frets, float fretY) {
    std::vector<Reach> l, r;
    // Rounding keeps a quotient such as 7.9999 from losing a stroke. The loop includes the last
    // index, so there is one more key than strokes, and an even stroke count ends on the side it
    // began.
    int strokes = int(std::lround(anim.Duration() / strokeStep));
    for (int i = 0; i <= strokes; ++i)
        l.push_back({float(i) * strokeStep, Place(origin, angle, strum + Vector2{0, i % 2 == 0 ? depth : -depth})});
    // Entry b is keyed at b * BEAT whatever the clip's length, so five entries span four beats.
    for (size_t b = 0; b < frets.size(); ++b)
        r.push_back({float(b) * BEAT, Place(origin, angle, {frets[b], fretY})});
    f.ArmKeys(anim, Side::Left, l);
    f.ArmKeys(anim, Side::Right, r);
}

// Assembles a complete player: figure, guitar bone on the body, instrument, arms, then both clips.
// The same at and angle go to the guitar bone and to Place, so hand targets given in guitar space
// land on the drawn instrument. frets must not be empty, because its first entry sets the resting
// hand.
RigBuilder GuitarPlayer(const Look& look, const GuitarStyle& style, Vector2 at, float angle, float strumX,
                        float strumDepth, float strokeStep, const std::vector<float>& frets) {
    RigBuilder rig(look.name);
    Figure f(rig, look);
    f.Build();
    rig.Bone("guitar", "body", at, angle);
    BuildGuitar(rig, "guitar", style);
    // Just past the neck's edge: width 11 gives -7.7, while the neck itself ends at -5.5.
    const float fretY = -style.neckWidth * 0.7f;
    // Left hand at the strings, right hand at the first fret position: the same sides that
    // StrumAndFret moves.
    f.BuildArms({0, Place(at, angle, {strumX, 0})}, {0, Place(at, angle, {frets[0], fretY})});

    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});
    // Waiting, the strumming hand drums its fingers on the strings.
    StrumAndFret(f, idle, at, angle, {strumX, 0}, 2, 1, {frets[0], frets[0], frets[0], frets[0], frets[0]}, fretY);

    // Animation returns a reference to a builder held by the rig; a copy here would collect keys
    // that don't reach the rig.
    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play);
    StrumAndFret(f, play, at, angle, {strumX, 0}, strumDepth, strokeStep, frets, fretY);
    return rig;
}

}  // namespace

RigBuilder MakeElektrogitara() {
    Look look;
    look.name = "Elektrogitara";
    look.body = 0x7b61ff;
    look.belly = 0xb9a8ff;
    look.shape = BodyShape::Round;
    look.bodySize = {130, 140};
    look.legLength = 38;
    look.hair = Hair::Spikes;
    look.hairColor = 0xff3fa4;
    look.mouth = Mouth::Grin;
    // Fields are filled by position, so reordering GuitarStyle would shift these values. Horns on
    // and sound hole off select the solid-body parts.
    GuitarStyle g{0xff3b3b, IVORY, WOOD_LIGHT, WOOD_DARK, 0xff3b3b, {34, 28}, {22, 21}, 20, true, false, 34, 132, 11,
                  1.1f};
    // The strumming hand swings 13 units to either side of the strings every half beat, while the
    // other moves between x 96 and 112 on a neck running from 34 to 132. The first and last stops
    // are equal, so the hand ends where it began.
    return GuitarPlayer(look, g, {-6, 50}, 22, 2, 13, BEAT * 0.5f, {100, 112, 96, 108, 100});
}

RigBuilder MakeSaladUkulele() {
    Look look;
    look.name = "SaladUkulele";
    look.body = 0xa3e048;
    look.belly = 0xe4f7b5;
    look.shape = BodyShape::Small;
    look.bodySize = {96, 100};
    look.legLength = 28;
    look.hair = Hair::Leaf;
    look.hairColor = 0x3e9b2f;
    look.mouth = Mouth::Smile;
    look.upperArm = 31;
    look.foreArm = 29;
    look.armWidth = 13;
    // The neck spans 28 to 70, so the fret stops passed below stay between 52 and 62.
    GuitarStyle g{0xf0a860, 0, WOOD, WOOD_DARK, WOOD, {19, 16}, {14, 12.5f}, 16, false, true, 28, 70, 8, 0.9f};
    return GuitarPlayer(look, g, {-4, 36}, 24, 6, 9, BEAT * 0.5f, {56, 62, 52, 60, 56});
}

RigBuilder MakeBlupBasGitara() {
    Look look;
    look.name = "BlupBasGitara";
    look.body = 0x2f6bff;
    look.belly = 0x9dbbff;
    look.shape = BodyShape::Round;
    look.bodySize = {135, 150};
    look.legLength = 32;
    look.eyes = 3;
    look.mouth = Mouth::Smile;
    // The longest neck of the three guitar styles, 36 to 160, with the thickest strings; it leaves
    // room for stops from 104 to 134.
    GuitarStyle g{0xff9f1c, EBONY, WOOD_LIGHT, WOOD_DARK, 0xff9f1c, {38, 28}, {24, 21}, 18, true, false, 36, 160, 12,
                  1.7f};
    // Slow, round bass notes: one pluck per beat, the hand sliding far along the long neck.
    return GuitarPlayer(look, g, {-8, 52}, 24, -2, 8, BEAT, {118, 134, 104, 126, 118});
}

// Builds its upright instrument inline instead of through BuildGuitar, with the long axis along +y
// and y = 0 at the centre of the lower body. Place, given the same at and lean as the bone, turns
// bass-space points into hand targets.
RigBuilder MakeKontrabas() {
    RigBuilder rig("Kontrabas");
    Look look;
    look.name = "Kontrabas";
    look.body = 0x14b8a6;
    look.belly = 0x8fe3d8;
    look.shape = BodyShape::Tall;
    look.bodySize = {80, 175};
    look.legLength = 42;
    look.hair = Hair::Ears;
    look.hairColor = 0xffb3c7;
    look.mouth = Mouth::Smile;
    look.upperArm = 42;
    look.foreArm = 40;
    Figure f(rig, look);
    f.Build();

    // The bass stands on its end pin beside the player, leaning towards it.
    const float lean = 4;
    // The pin's tip at local y -50 lands at 8 - 50 * cos(4°), about -41.9 in body space, and
    // legLength lifts the body by 42. Changing legLength, the pin or the lean means adjusting this
    // y too.
    const Vector2 at{46, 8};  // the end pin touches the floor
    rig.Bone("bass", "body", at, lean);
    const uint32_t wood = 0xb4541f;
    // Layer 29 puts the pin behind the body, so its top at y -38 is hidden down to the body's
    // lower edge at -42.
    rig.Stick("endpin", "bass", 29, {METAL}, {0, -38}, {0, -50}, 3);
    // Three overlapping ellipses on one layer make the silhouette: lower body, waist and
    // shoulders, with a top edge at y 96.
    rig.Ellipse("bass_body", "bass", 30, {wood}, {0, 0}, {40, 42}, 40);
    rig.Ellipse("bass_body", "bass", 30, {wood}, {0, 34}, {30, 22}, 28);
    rig.Ellipse("bass_body", "bass", 30, {wood}, {0, 66}, {31, 30}, 36);
    rig.Rect("bass_neck", "bass", 30, {WOOD_DARK}, {0, 150}, {13, 64}, 3);
    rig.Ellipse("bass_scroll", "bass", 30, {WOOD_DARK}, {0, 186}, {9, 10}, 18);
    rig.SetOutline(0);
    rig.Arc("scroll_curl", "bass", 31, {EBONY}, {0, 186}, 5, 2, 0, 300, 12);
    // Mirrors each part in x. The pegs are also staggered, their inner ends at y 167 on the left
    // and 173 on the right, and layer 29 hides those ends behind the neck.
    for (float side : {-1.0f, 1.0f}) {
        rig.Stick("fhole", "bass", 31, {EBONY}, {side * 15, 14}, {side * 12, 40}, 3);
        rig.Stick("peg", "bass", 29, {EBONY}, {side * 6, 170 + side * 3}, {side * 14, 172 + side * 3}, 4);
    }
    rig.Ellipse("bass_shine", "bass", 31, {0xffffff, 0.25f}, {-18, 8}, {7, 18}, 14);
    rig.SetOutline(3);
    rig.Polygon("tailpiece", "bass", 31, {EBONY}, {{-7, -34}, {7, -34}, {5, 4}, {-5, 4}});
    rig.Polygon("bridge", "bass", 32, {WOOD_LIGHT}, {{-13, 12}, {13, 12}, {8, 22}, {-8, 22}});
    // Runs from y 27 to 177, covering the stretch between the body's top at 96 and the neck's
    // start at 118.
    rig.Rect("fingerboard", "bass", 31, {EBONY}, {0, 102}, {11, 150}, 3);
    rig.SetOutline(0);
    for (int i = 0; i < 4; ++i) {
        // x is -4.5, -1.5, 1.5 and 4.5; the factors 0.8 and 0.6 draw the strings together from 3.6
        // either side at the tailpiece to 2.7 at the top.
        float x = -4.5f + 3 * float(i);
        rig.Stick("string", "bass", 33, {STRING_COLOR}, {x * 0.8f, 4}, {x * 0.6f, 176}, 1.1f);
    }
    rig.SetOutline(3);

    // One hand plucks across the strings, the other walks up and down the neck (under the face).
    const Vector2 pluck{-2, 46};
    // The last two arguments order the arms against the bass parts on layers 29 to 33: the left
    // arm at 15 goes behind them, the plucking right arm at 40 in front.
    f.BuildArms({0, Place(at, lean, {-7, 130})}, {0, Place(at, lean, pluck)}, 15, 40);
    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});

    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play, {}, 2);
    // One height along the neck for each beat from 0 to 4, so the loop that reads it needs five
    // entries. 130 at both ends matches the resting hand.
    const float walk[] = {130, 112, 124, 104, 130};
    std::vector<Reach> l, r;
    for (int i = 0; i <= 8; ++i) {
        // Added before Place, so the stroke follows the bass's lean. Even keys sit at -9 and odd
        // ones at 9, slightly lower; keys 0 and 8 are both even, so the motion closes.
        Vector2 swing{i % 2 == 0 ? -9.0f : 9.0f, i % 2 == 0 ? 0.0f : -4.0f};
        r.push_back({float(i) * BEAT * 0.5f, Place(at, lean, pluck + swing)});
    }
    for (int b = 0; b <= 4; ++b) l.push_back({float(b) * BEAT, Place(at, lean, {-7, walk[b]})});
    f.ArmKeys(play, Side::Left, l);
    f.ArmKeys(play, Side::Right, r);
    return rig;
}

// The violin hangs from the body and the bow from the left hand, so bowing is done by moving that
// hand in a straight line at a fixed angle. The right hand does the fingering.
RigBuilder MakeSkripka() {
    RigBuilder rig("Skripka");
    Look look;
    look.name = "Skripka";
    look.body = 0x22d3ee;
    look.belly = 0xa5f3fc;
    look.shape = BodyShape::Round;
    look.bodySize = {105, 120};
    look.legLength = 34;
    look.hair = Hair::Curl;
    look.hairColor = 0x0e8fa8;
    look.mouth = Mouth::Smile;
    look.closedEyes = true;
    look.upperArm = 42;
    look.foreArm = 40;
    Figure f(rig, look);
    f.Build();

    // The violin rests on the shoulder under the chin; the bow crosses it like an X.
    const Vector2 at{40, 50};
    const float angle = -30, size = 1.25f;
    // The bone's scale enlarges the drawn parts, but Place takes no scale, so violin-space points
    // below are multiplied by size first.
    rig.Bone("violin", "body", at, angle, {size, size});
    const uint32_t wood = 0xc0561f;
    rig.Ellipse("violin_body", "violin", 30, {wood}, {-18, 0}, {17, 15}, 28);
    rig.Ellipse("violin_body", "violin", 30, {wood}, {-4, 0}, {10, 10}, 20);
    rig.Ellipse("violin_body", "violin", 30, {wood}, {10, 0}, {14, 12.5f}, 28);
    rig.Rect("violin_neck", "violin", 30, {WOOD}, {44, 0}, {20, 5}, 1.5f);
    rig.Ellipse("violin_scroll", "violin", 30, {WOOD}, {56, 0}, {5, 5}, 12);
    rig.Ellipse("chinrest", "violin", 31, {EBONY}, {-30, 5}, {6, 5}, 12);
    rig.Polygon("tailpiece", "violin", 31, {EBONY}, {{-32, -4}, {-32, 4}, {-16, 3}, {-16, -3}});
    rig.Rect("fingerboard", "violin", 31, {EBONY}, {22, 0}, {46, 6}, 2);
    rig.SetOutline(0);
    for (float side : {-1.0f, 1.0f})
        rig.Stick("fhole", "violin", 31, {EBONY}, {-10, side * 7}, {-2, side * 6}, 2);
    rig.Rect("violin_bridge", "violin", 32, {IVORY}, {-8, 0}, {3, 14}, 1);
    // Strings start at the tailpiece's end, x -16, and close to 70% of their spacing at the scroll
    // end.
    for (int i = 0; i < 4; ++i) {
        float y = -2.4f + 1.6f * float(i);
        rig.Stick("string", "violin", 33, {STRING_COLOR}, {-16, y}, {50, y * 0.7f}, 0.8f);
    }
    rig.Ellipse("violin_shine", "violin", 31, {0xffffff, 0.3f}, {-22, 7}, {7, 3}, 12);
    rig.SetOutline(3);

    // Bow strokes: the left hand (as seen) draws the bow along its own length across the strings.
    const Vector2 contact = Place(at, angle, Vector2{-6, 0} * size);
    // With the violin at -30 degrees this gives 60, square to the strings.
    const float bowAngle = angle + 90;
    const Vector2 bowDir{std::cos(bowAngle * DEG2RAD), std::sin(bowAngle * DEG2RAD)};
    // Puts the hand `along` units back from the contact point, so a larger value means contact
    // nearer the bow's tip. Values should stay within the hair, which runs from 4 to 100 on the
    // bow.
    auto bowHand = [&](float along) { return contact - bowDir * along; };
    // Violin-space x 36 lies on the neck, which spans 34 to 54, and y -3 is just past its edge at
    // -2.5.
    const Vector2 finger = Vector2{36, -3} * size;
    // The fingering hand reaches round the neck from behind the violin.
    f.BuildArms({0, bowHand(44), bowAngle}, {0, Place(at, angle, finger)}, 40, 28);
    // As a child of handL the bow takes the hand's position and angle, and needs no timeline of
    // its own.
    rig.Bone("bow", "handL", {2, 0});
    // Layers 38 and 39 keep the bow over the violin's 30 to 33 and under the left arm at 40.
    rig.Stick("bow", "bow", 38, {WOOD_DARK}, {0, 2}, {104, 2}, 3);
    rig.SetOutline(0);
    rig.Stick("bow_hair", "bow", 38, {IVORY}, {4, -3}, {100, -3}, 1.8f);
    rig.SetOutline(3);
    rig.Rect("bow_frog", "bow", 39, {EBONY}, {5, -1}, {9, 7}, 2);
    rig.Polygon("bow_tip", "bow", 38, {WOOD_DARK}, {{100, 3}, {106, 3}, {104, -4}, {100, -4}});

    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});
    // A slow 6-unit drift of the bow that returns to its starting key, with the angle held so the
    // bow stays square to the strings.
    f.ArmKeys(idle, Side::Left, {{0, bowHand(44), bowAngle}, {1, bowHand(50), bowAngle}, {2, bowHand(44), bowAngle}});

    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play);
    std::vector<Reach> l, r;
    for (int b = 0; b <= 4; ++b) {
        float t = float(b) * BEAT;
        // Each beat draws the bow 46 units, from 26 to 72 or back. Beats 0 and 4 are both even, so
        // the stroke ends where it started.
        l.push_back({t, bowHand(b % 2 == 0 ? 26.0f : 72.0f), bowAngle});
        const float slide[] = {-5, 5, 0, 8, -5};  // ends where it starts, so the loop has no seam
        // slide is added after scaling, so it is in body units, not violin units.
        r.push_back({t, Place(at, angle, finger + Vector2{slide[b], 0})});
    }
    f.ArmKeys(play, Side::Left, l);
    f.ArmKeys(play, Side::Right, r);
    return rig;
}

// Unlike the other instruments here, the harp hangs from the root bone, so its coordinates are
// measured from the floor and body motion doesn't carry it. Hand targets are in body space and
// need converting.
RigBuilder MakePinkArfa() {
    RigBuilder rig("PinkArfa");
    Look look;
    look.name = "PinkArfa";
    look.body = 0xff7eb9;
    look.belly = 0xffc2dd;
    look.shape = BodyShape::Tall;
    look.bodySize = {95, 170};
    look.legLength = 40;
    look.hair = Hair::Bow;
    look.hairColor = 0xffe14d;
    look.mouth = Mouth::Smile;
    look.upperArm = 46;
    look.foreArm = 44;
    look.offsetX = -18;
    Figure f(rig, look);
    f.Build();

    // The harp stands on the floor: a slanted sound box, a straight pillar and a curved neck.
    rig.Bone("harp", "root", {0, 0});
    const uint32_t gold = 0xf2b134, goldDark = 0xc7861c;
    const Vector2 boxBase{82, 12}, boxTop{16, 188};
    // The same three points shape the neck band and, through CurvePoint, find the string tops;
    // keeping them shared makes the strings follow any change to the curve.
    const Vector2 neck0 = boxTop + Vector2{-2, 4}, neck1{64, 258}, neck2{112, 222};
    rig.Rect("harp_foot", "harp", 30, {goldDark}, {96, 6}, {52, 12}, 4);
    rig.Polygon("soundbox", "harp", 30, {gold}, TaperPoints(boxBase, boxTop, 24, 11));
    rig.Stick("pillar", "harp", 32, {gold}, {110, 10}, {112, 226}, 10);
    rig.Ellipse("pillar_crown", "harp", 33, {goldDark}, {112, 230}, {9, 7}, 16);
    rig.Polygon("harp_neck", "harp", 32, {gold}, CurveBandPoints(neck0, neck1, neck2, 12));
    rig.SetOutline(0);
    // Strings from the sound box up to the neck; every third one red, as on a real harp.
    for (int i = 0; i < 11; ++i) {
        float x = 24 + 8 * float(i);
        // Follows the sound box's centre line at this x, plus 5: at x = 48 it gives 12 + 34 * 176
        // / 66 + 5, about 107.7.
        float bottom = boxBase.y + (boxBase.x - x) * (boxTop.y - boxBase.y) / (boxBase.x - boxTop.x) + 5;
        // Starting at bottom gives a zero-length string if no curve sample falls near this x.
        float top = bottom;
        for (int s = 0; s <= 64; ++s) {  // where the neck curve passes above this string
            Vector2 p = CurvePoint(neck0, neck1, neck2, float(s) / 64);
            // Samples average 98 / 64, about 1.5 units, apart in x, well inside the 2.5 tolerance;
            // the last match wins. Taking off 6, half the neck's 12, ends the string at the band's
            // lower edge.
            if (std::fabs(p.x - x) < 2.5f) top = p.y - 6;
        }
        // Right of the box's base the line above would run below the floor, about -41.7 at x =
        // 104, so these strings start at a fixed height.
        if (x > boxBase.x) bottom = 16;
        rig.Stick("harp_string", "harp", 31, {i % 3 == 0 ? 0xe63946u : IVORY}, {x, std::max(bottom, 14.0f)}, {x, top},
                  1.4f);
    }
    rig.Stick("soundbox_line", "harp", 31, {goldDark}, boxBase + Vector2{-2, 4}, boxTop + Vector2{2, -4}, 2.5f);
    rig.SetOutline(3);

    // Hands on the strings, in body space (the harp is on the floor, the body above the hips).
    const Vector2 hips{look.offsetX, look.legLength};
    // Written as floor positions, then shifted by the hips at {-18, 40}: high becomes {52, 112}
    // and low {80, 62}.
    const Vector2 high = Vector2{34, 152} - hips, low = Vector2{62, 102} - hips;
    f.BuildArms({0, high}, {0, low});
    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});

    // Plucking: each hand pulls across a few strings and lets go, the two hands a beat apart.
    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play, {}, 2);
    std::vector<Reach> l, r;
    for (int i = 0; i <= 8; ++i) {
        float t = float(i) * BEAT * 0.5f;
        // Left pulls on keys 1 and 5, right on 3 and 7; two half-beat keys apart is one beat.
        bool pullL = i % 4 == 1, pullR = i % 4 == 3;
        float drift = float(i % 4) * 2;  // repeats every beat pair, so the loop has no seam
        // A pull moves the hand from x offset 2 to -10. That is 12 units, one and a half string
        // gaps of 8.
        l.push_back({t, high + Vector2{pullL ? -10.0f : 2.0f, pullL ? 6.0f : drift}});
        r.push_back({t, low + Vector2{pullR ? -10.0f : 2.0f, pullR ? 5.0f : -drift}});
    }
    f.ArmKeys(play, Side::Left, l);
    f.ArmKeys(play, Side::Right, r);
    return rig;
}

}  // namespace bs::rigs
