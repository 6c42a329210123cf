// Keyboard and bar players: upright piano, grand piano, accordion and xylophone. Pianos and the
// xylophone stand on the floor (root bone); the hands are solved in body space, so a key that a hand
// presses is given as floor position minus the hips.
#include <cmath>

#include "tools/rigs/Figure.h"
#include "tools/rigs/InstrumentParts.h"
#include "tools/rigs/Musicians.h"
#include "tools/rigs/Palette.h"
#include "tools/rigs/Shapes.h"

namespace bs::rigs {

namespace {

// White keys with black ones in the piano's 2-3 pattern, in the bone's space.
void Keyboard(RigBuilder& rig, const std::string& bone, int layer, Vector2 center, float width, float height,
              int whiteKeys) {
    // Only this base strip gets an outline, at whatever width is set on entry. Gaps go one layer
    // up and black keys two, so a part that should cover the keyboard needs layer + 3 or higher,
    // as the upright's lid has.
    rig.Rect("keys", bone, layer, {IVORY}, center, {width, height}, 1.5f);
    rig.SetOutline(0);
    const float keyW = width / float(whiteKeys);
    const float left = center.x - width * 0.5f;
    for (int i = 1; i < whiteKeys; ++i)
        rig.Rect("key_gap", bone, layer + 1, {0xb9b4a8}, {left + keyW * float(i), center.y}, {0.9f, height - 1});
    for (int i = 1; i < whiteKeys; ++i) {
        // Boundary i lies between white keys i - 1 and i, counting from a C on the left.
        // Remainders 3 and 0 are E-F and B-C, which have no black key; with 16 keys, boundaries 3,
        // 7, 10 and 14 are skipped, leaving 11 black keys.
        int note = i % 7;  // boundary after C D E F G A B: black keys after C, D, F, G, A
        if (note == 3 || note == 0) continue;
        rig.Rect("key_black", bone, layer + 2, {EBONY}, {left + keyW * float(i), center.y + height * 0.2f},
                 {keyW * 0.6f, height * 0.6f}, 1);
    }
    // Sets the width to a fixed 3, not to the value found on entry; a caller working with another
    // width has to set it again.
    rig.SetOutline(3);
}

}  // namespace

// Builds the upright's player: figure, piano, arms, then the two animations. Bone throws on an
// unknown parent, so the figure comes before the piano, which hangs on root.
RigBuilder MakePianino() {
    RigBuilder rig("Pianino");
    Look look;
    look.name = "Pianino";
    look.body = 0x4fb3f6;
    look.belly = 0xbfe3ff;
    look.shape = BodyShape::Round;
    look.bodySize = {120, 130};
    look.legLength = 62;
    look.hair = Hair::Curls;
    look.hairColor = 0xffffff;
    look.mouth = Mouth::Smile;
    Figure f(rig, look);
    f.Build();

    // The upright piano in front of the player, who shows above its lid.
    rig.Bone("piano", "root", {0, 0});
    const uint32_t wood = 0x9a4e2a;
    rig.Rect("piano_foot", "piano", 29, {WOOD_DARK}, {-84, 4}, {14, 8}, 2);
    rig.Rect("piano_foot", "piano", 29, {WOOD_DARK}, {84, 4}, {14, 8}, 2);
    rig.Rect("piano", "piano", 30, {wood}, {0, 44}, {180, 80}, 8);
    rig.Rect("piano_panel", "piano", 31, {Shade(wood, 1.2f)}, {0, 36}, {148, 44}, 10);
    rig.SetOutline(0);
    rig.Ellipse("piano_shine", "piano", 32, {0xffffff, 0.22f}, {-52, 48}, {16, 5}, 14);
    rig.SetOutline(3);
    rig.Rect("keybed", "piano", 31, {WOOD_DARK}, {0, 82}, {176, 7}, 2);
    Keyboard(rig, "piano", 32, {0, 90}, 166, 13, 16);
    rig.Rect("piano_lid", "piano", 35, {WOOD_DARK}, {0, 100}, {188, 8}, 3);
    // A metronome ticking on the lid, one swing per beat.
    rig.Polygon("metronome", "piano", 36, {WOOD_DARK}, {{56, 103}, {84, 103}, {75, 138}, {65, 138}});
    // The metronome's case is drawn on the piano bone and only the arm and weight on this one, so
    // a swing turns them about (70, 108) while the case stands still. The arm is 27 long and ends
    // at 135, under the case top at 138.
    rig.Bone("metronome", "piano", {70, 108});
    rig.Stick("metronome_arm", "metronome", 37, {METAL}, {0, 0}, {0, 27}, 2.5f);
    rig.Rect("metronome_weight", "metronome", 38, {BRASS}, {0, 17}, {7, 5}, 1.5f);

    const Vector2 hips{0, look.legLength};
    // A positive press lowers the hand and a negative one lifts it. key(-40, 0) gives (-40, 92 -
    // 62) = (-40, 30) in body space.
    auto key = [&](float x, float press) { return Vector2{x, 92 - press} - hips; };
    f.BuildArms({0, key(-40, 0)}, {0, key(34, 0)});

    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});
    // Two seconds at period 1 give keys -8, 8, -8; the number of swings has to be even for the
    // loop to end where it began.
    idle.RotateSwing("metronome", -8, 8, 1);

    // Left hand on every beat low down, right hand on the eighths up high.
    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play, {}, 3);
    play.RotateSwing("metronome", -22, 22, BEAT);
    // One entry per beat plus a closing one equal to the first, so the hand doesn't jump when the
    // loop restarts; the array below does the same with eighths.
    const float low[] = {-48, -30, -42, -24, -48};
    const float high[] = {22, 36, 28, 44, 30, 40, 26, 34, 22};
    std::vector<Reach> l, r;
    for (int b = 0; b <= 4; ++b) {
        l.push_back({float(b) * BEAT, key(low[b], 5)});
        // Between beats the hand is 6 above key height, halfway to its next key: at 0.25 s it is
        // at x = (-48 - 30) / 2 = -39. The b < 4 test keeps low[b + 1] inside the array.
        if (b < 4) l.push_back({(float(b) + 0.5f) * BEAT, key((low[b] + low[b + 1]) * 0.5f, -6)});
    }
    for (int i = 0; i <= 8; ++i) r.push_back({float(i) * BEAT * 0.5f, key(high[i], i % 2 == 0 ? 4.0f : -3.0f)});
    f.ArmKeys(play, Side::Left, l);
    f.ArmKeys(play, Side::Right, r);
    return rig;
}

// Builds the grand piano's player. The figure is shifted 48 to the left while the piano keeps root
// coordinates, so hand targets need both that offset and the leg length taken off.
RigBuilder MakeMamaPiano() {
    RigBuilder rig("MamaPiano");
    Look look;
    look.name = "MamaPiano";
    look.body = 0xd63aaf;
    look.shape = BodyShape::Pear;
    look.bodySize = {130, 140};
    look.legLength = 34;
    look.skin = 0xffd9b8;
    look.headRadius = 40;
    look.hair = Hair::Bun;
    look.hairColor = 0x7a4a2a;
    look.mouth = Mouth::Smile;
    look.shoes = 0xe63946;
    look.offsetX = -48;
    Figure f(rig, look);
    f.Build();
    rig.SetOutline(0);
    for (int i = 0; i < 7; ++i) {  // a pearl necklace
        // Seven pearls over six steps put the first at 200 degrees and the last at 340; the middle
        // one hangs lowest, at 270 degrees, y = 140 - 18 - 4 = 118.
        float a = (200 + 140 * float(i) / 6) * DEG2RAD;
        rig.Ellipse("pearl", "body", 12, {IVORY}, {std::cos(a) * 26, 140 + std::sin(a) * 18 - 4}, {3.5f, 3.5f}, 10);
    }
    rig.SetOutline(3);

    // The grand piano seen from its side, lid raised on its prop; its keyboard reaches in front of her.
    rig.Bone("piano", "root", {0, 0});
    for (float x : {24.0f, 90.0f, 136.0f}) {
        rig.Rect("piano_leg", "piano", 29, {EBONY}, {x, 34}, {11, 62}, 3);
        rig.Ellipse("piano_castor", "piano", 30, {BRASS}, {x, 4}, {6, 4}, 10);
    }
    rig.Stick("pedal_lyre", "piano", 29, {EBONY}, {62, 66}, {62, 14}, 6);
    rig.Rect("pedals", "piano", 30, {BRASS}, {62, 10}, {20, 4}, 2);
    rig.Rect("piano_case", "piano", 31, {EBONY}, {76, 80}, {140, 30}, 9);
    // This bone is the lid's hinge: the lid is drawn along its x axis and the 22 degrees raise the
    // far end. At x = 118 the lid's middle is at 97 + 92 * tan(22), about 134, and the prop below
    // ends just under that at 132, so a new angle needs a new prop length.
    rig.Bone("lid", "piano", {26, 97}, 22);
    rig.Rect("piano_lid", "lid", 30, {EBONY}, {66, 0}, {134, 7}, 3);
    rig.Stick("lid_prop", "piano", 30, {0x4a4458}, {118, 95}, {118, 132}, 3);
    rig.SetOutline(0);
    rig.Ellipse("piano_shine", "piano", 32, {0xffffff, 0.3f}, {70, 86}, {36, 3}, 16);
    rig.SetOutline(3);
    rig.Polygon("music_desk", "piano", 32, {EBONY}, {{30, 95}, {56, 95}, {52, 120}, {34, 120}});
    rig.Rect("music_sheet", "piano", 33, {IVORY}, {43, 108}, {16, 16}, 1);
    rig.Rect("keybed", "piano", 33, {EBONY}, {-18, 86}, {80, 8}, 2);
    Keyboard(rig, "piano", 34, {-18, 94}, 72, 9, 10);

    // key(-40, 0) becomes (-40 + 48, 96 - 34) = (8, 62). Without offsetX both hands would land 48
    // to the left of their keys.
    const Vector2 hips{look.offsetX, look.legLength};
    auto key = [&](float x, float press) { return Vector2{x, 96 - press} - hips; };
    f.BuildArms({0, key(-40, 0)}, {0, key(0, 0)});

    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});

    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play, {}, 3);
    const float low[] = {-44, -34, -48, -30, -44};
    const float high[] = {-4, 6, 0, 12, -2, 8, 2, 10, -4};
    std::vector<Reach> l, r;
    for (int b = 0; b <= 4; ++b) {
        l.push_back({float(b) * BEAT, key(low[b], 4)});
        if (b < 4) l.push_back({(float(b) + 0.5f) * BEAT, key((low[b] + low[b + 1]) * 0.5f, -6)});
    }
    for (int i = 0; i <= 8; ++i) r.push_back({float(i) * BEAT * 0.5f, key(high[i], i % 2 == 0 ? 4.0f : -4.0f)});
    f.ArmKeys(play, Side::Left, l);
    f.ArmKeys(play, Side::Right, r);
    return rig;
}

// Builds the accordion player. The instrument hangs on the body bone and moves with it, so hand
// targets start from its position there with no hips taken off. The end boxes are siblings of the
// bellows, not children, because the bellows are animated by scale and would stretch them.
RigBuilder MakeRedAkkordeon() {
    RigBuilder rig("RedAkkordeon");
    Look look;
    look.name = "RedAkkordeon";
    look.body = 0xe63946;
    look.shape = BodyShape::Wide;
    look.bodySize = {160, 135};
    look.legLength = 32;
    look.hair = Hair::Beret;
    look.hairColor = 0x2b2b3a;
    look.mouth = Mouth::Smile;
    Figure f(rig, look);
    f.Build();

    const Vector2 at{0, 46};
    const float half = 30;  // half the closed bellows' width
    const uint32_t box = 0x2b6cb0, boxDark = 0x1c4a80;
    rig.Bone("accordion", "body", at);
    rig.Bone("bellows", "accordion", {0, 0});
    rig.Bone("boxL", "accordion", {-half, 0});
    rig.Bone("boxR", "accordion", {half, 0});
    rig.Rect("bellows", "bellows", 30, {IVORY}, {0, 0}, {half * 2, 64}, 2);
    rig.SetOutline(0);
    for (int i = 0; i < 7; ++i)
        rig.Rect("bellows_fold", "bellows", 31, {0xf28b96}, {-half + 7.5f * float(i + 1), 0}, {3.5f, 64});
    rig.SetOutline(3);
    // The keyboard end and the button end.
    rig.Rect("box", "boxL", 32, {box}, {-12, 0}, {26, 76}, 6);
    rig.Rect("keys", "boxL", 33, {IVORY}, {-14, 0}, {12, 64}, 1.5f);
    rig.SetOutline(0);
    for (int i = 0; i < 7; ++i) {
        rig.Rect("key_gap", "boxL", 34, {0xb9b4a8}, {-14, -32 + 9.1f * float(i)}, {12, 0.9f});
        if (i % 3 != 2) rig.Rect("key_black", "boxL", 35, {EBONY}, {-11, -27.5f + 9.1f * float(i)}, {6, 5}, 1);
    }
    rig.SetOutline(3);
    rig.Rect("box", "boxR", 32, {box}, {12, 0}, {26, 76}, 6);
    rig.Rect("strap", "boxR", 31, {0x5a3a22}, {26, 0}, {5, 52}, 2);
    rig.SetOutline(0);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 5; ++row)
            rig.Ellipse("button", "boxR", 33, {METAL}, {6 + 6 * float(c), -20 + 10 * float(row) + 3 * float(c % 2)},
                        {2.4f, 2.4f}, 10);
    rig.Rect("box_trim", "boxL", 33, {boxDark}, {-12, -35}, {26, 5}, 2);
    rig.Rect("box_trim", "boxR", 33, {boxDark}, {12, -35}, {26, 5}, 2);
    rig.SetOutline(3);

    const Vector2 keys{-15, 6}, strap{25, 0};
    f.BuildArms({0, at + Vector2{-half, 0} + keys}, {0, at + Vector2{half, 0} + strap});

    // The bellows open and close; each end box follows, and the hands with them.
    auto squeeze = [&](AnimationBuilder& anim, const std::vector<float>& open, float step, float finger) {
        std::vector<Key> bellows, left, right;
        std::vector<Reach> l, r;
        for (size_t i = 0; i < open.size(); ++i) {
            float t = float(i) * step, d = open[i];
            // d is how far each end box moves out. Scaling by 1 + d / half keeps the bellows'
            // edges on the boxes: d = 14 gives 1.467, and 30 * 1.467 = 44 = 30 + 14.
            bellows.push_back({t, {1 + d / half, 1}});
            left.push_back({t, {-d, 0}});
            right.push_back({t, {d, 0}});
            // The left hand rides with its box and also shifts up or down by finger on alternate
            // keys; the right hand only follows its strap.
            l.push_back({t, at + Vector2{-half - d, 0} + keys + Vector2{0, i % 2 == 0 ? finger : -finger}});
            r.push_back({t, at + Vector2{half + d, 0} + strap});
        }
        anim.Scale("bellows", bellows).Translate("boxL", left).Translate("boxR", right);
        f.ArmKeys(anim, Side::Left, l);
        f.ArmKeys(anim, Side::Right, r);
    };
    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});
    squeeze(idle, {0, 3, 0}, 1, 0);

    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play);
    // Nine values a quarter second apart fill the loop with two full openings. The first and last
    // are both 0 at even indices, so bellows and finger offset agree where the loop joins.
    squeeze(play, {0, 7, 14, 7, 0, 7, 14, 7, 0}, BEAT * 0.5f, 9);
    return rig;
}

// Builds the mallet player. The bars and the strike points share barX and barH, and the mallets
// share length with them, so a change to one of these moves drawing and hands together.
RigBuilder MakeQuibKsilofon() {
    RigBuilder rig("QuibKsilofon");
    Look look;
    look.name = "QuibKsilofon";
    look.body = 0xc39bff;
    look.belly = 0xe5d4ff;
    look.shape = BodyShape::Wide;
    look.bodySize = {170, 130};
    look.legLength = 44;
    look.hair = Hair::Horns;
    look.hairColor = 0xffd23f;
    look.eyes = 1;
    look.mouth = Mouth::Grin;
    look.upperArm = 42;
    look.foreArm = 40;
    Figure f(rig, look);
    f.Build();

    // Rainbow bars on two rails, on a folding stand.
    rig.Bone("xylophone", "root", {0, 0});
    const uint32_t colors[8] = {0xe63946, 0xff8c1a, 0xffd23f, 0x3dbe4a, 0x22d3ee, 0x2f6bff, 0x7b61ff, 0xff5fa2};
    const float barY = 50;
    auto barX = [](int i) { return -84 + 24 * float(i); };
    auto barH = [](int i) { return 56 - 22 * float(i) / 7; };
    for (float x : {-68.0f, 68.0f}) {
        rig.Stick("stand", "xylophone", 30, {WOOD_DARK}, {x - 12, barY - 14}, {x + 12, 2}, 6);
        rig.Stick("stand", "xylophone", 30, {WOOD_DARK}, {x + 12, barY - 14}, {x - 12, 2}, 6);
    }
    rig.Rect("rail", "xylophone", 31, {WOOD_DARK}, {0, barY + 14}, {204, 7}, 3);
    rig.Rect("rail", "xylophone", 31, {WOOD_DARK}, {0, barY - 14}, {204, 7}, 3);
    for (int i = 0; i < 8; ++i) {
        rig.Rect("bar", "xylophone", 32, {colors[i]}, {barX(i), barY}, {20, barH(i)}, 4);
        rig.SetOutline(0);
        for (float s : {-1.0f, 1.0f})
            rig.Ellipse("screw", "xylophone", 33, {METAL}, {barX(i), barY + s * (barH(i) * 0.5f - 6)}, {2.2f, 2.2f}, 8);
        rig.Rect("bar_shine", "xylophone", 33, {0xffffff, 0.35f}, {barX(i) - 5, barY}, {3, barH(i) - 16}, 1.5f);
        rig.SetOutline(3);
    }

    // Mallets, held along each hand's own axis; a hand is placed by where its mallet head should be.
    const float angleL = -35, angleR = -145, length = 48;
    const Vector2 hips{0, look.legLength};
    auto strike = [&](int bar, float above, float angle) {
        // The head's centre is one head radius, 7.5, over the bar's upper end, so above = 0 just
        // touches it.
        Vector2 head{barX(bar), barY + barH(bar) * 0.5f + 7.5f + above};
        float a = angle * DEG2RAD;
        // Steps back from the head along the mallet by its length plus the 2 between hand and
        // mallet bone. For bar 2, above 0 and -35 degrees, the head is at (-36, 82.4) and the hand
        // at (-77, 67) in body space.
        return head - Vector2{std::cos(a), std::sin(a)} * (length + 2) - hips;
    };
    f.BuildArms({0, strike(2, 20, angleL), angleL}, {0, strike(5, 28, angleR), angleR});
    for (Side side : {Side::Left, Side::Right}) {
        std::string s = Figure::Suffix(side);
        rig.Bone("mallet" + s, "hand" + s, {2, 0});
        rig.Stick("mallet" + s, "mallet" + s, 40, {WOOD_LIGHT}, {0, 0}, {length - 2, 0}, 4);
        rig.Ellipse("mallet_head" + s, "mallet" + s, 42, {0xff3f8e}, {length, 0}, {7.5f, 7.5f}, 16);
    }
    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});
    f.ArmKeys(idle, Side::Left, {{0, strike(2, 20, angleL), angleL}, {1, strike(2, 28, angleL), angleL},
                                 {2, strike(2, 20, angleL), angleL}});
    f.ArmKeys(idle, Side::Right, {{0, strike(5, 28, angleR), angleR}, {1, strike(5, 20, angleR), angleR},
                                  {2, strike(5, 28, angleR), angleR}});

    // One note per beat, the hands taking turns, each striking and lifting to its next bar.
    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play, {}, 3);
    // Entries are read on each beat for both hands, striking or lifted. The struck bars are 1, 5,
    // 2, 6, then 1 again at the loop's end.
    const int barsL[] = {1, 2, 2, 0, 1}, barsR[] = {5, 5, 6, 6, 5};
    std::vector<Reach> l, r;
    for (int b = 0; b <= 4; ++b) {
        float t = float(b) * BEAT;
        bool left = b % 2 == 0;
        // The left hand strikes on even beats while the right waits 26 above its bar, and the
        // other way round on odd ones. Beat 4 repeats beat 0, which closes the loop.
        l.push_back({t, strike(barsL[b], left ? 0 : 26, angleL), angleL});
        r.push_back({t, strike(barsR[b], left ? 26 : 0, angleR), angleR});
    }
    f.ArmKeys(play, Side::Left, l);
    f.ArmKeys(play, Side::Right, r);
    return rig;
}

}  // namespace bs::rigs
