// Rhythm players: the shaker and the drum kit.
#include <cmath>

#include "tools/rigs/Figure.h"
#include "tools/rigs/InstrumentParts.h"
#include "tools/rigs/Musicians.h"
#include "tools/rigs/Palette.h"
#include "tools/rigs/Shapes.h"

namespace bs::rigs {

// Builds the shaker player. The rest points are already in body space, so no hips are taken off,
// and the hand angles 115 and 65 mirror each other about straight up.
RigBuilder MakeGreenShaiker() {
    RigBuilder rig("GreenShaiker");
    Look look;
    look.name = "GreenShaiker";
    look.body = 0x3dbe4a;
    look.belly = 0xa8e6a1;
    look.shape = BodyShape::Small;
    look.bodySize = {100, 105};
    look.legLength = 30;
    look.hair = Hair::Antennae;
    look.hairColor = 0xffd23f;
    look.mouth = Mouth::Grin;
    look.upperArm = 32;
    look.foreArm = 30;
    look.armWidth = 13;
    Figure f(rig, look);
    f.Build();

    // An egg shaker in each hand, held up high.
    const Vector2 restL{-58, 86}, restR{58, 86};
    const float upL = 115, upR = 65;
    f.BuildArms({0, restL, upL}, {0, restR, upR});
    const uint32_t eggs[2] = {0xff9f1c, 0xff5fa2};
    for (Side side : {Side::Left, Side::Right}) {
        std::string s = Figure::Suffix(side);
        uint32_t c = eggs[side == Side::Left ? 0 : 1];
        rig.Bone("shaker" + s, "hand" + s, {4, 0});
        rig.Ellipse("shaker" + s, "shaker" + s, 39, {c}, {14, 0}, {16, 11}, 24);
        rig.SetOutline(0);
        rig.Rect("shaker_band" + s, "shaker" + s, 40, {IVORY}, {14, 0}, {6, 21}, 1);
        for (float dx : {-7.0f, 21.0f})
            rig.Ellipse("shaker_dot" + s, "shaker" + s, 40, {Shade(c, 1.5f)}, {14 + dx * 0.5f, 3}, {2.5f, 2.5f}, 8);
        rig.Ellipse("shaker_shine" + s, "shaker" + s, 40, {0xffffff, 0.45f}, {8, 5}, {4, 2}, 10);
        rig.SetOutline(3);
    }

    auto shake = [&](AnimationBuilder& anim, float step, float lift, float twist) {
        std::vector<Reach> l, r;
        // Rounding keeps a quotient just under a whole number from losing the last key. The step
        // must divide the duration an even number of times, or the loop ends on the opposite
        // swing: 2 / 0.25 gives n = 8, nine keys.
        int n = int(std::lround(anim.Duration() / step));
        for (int i = 0; i <= n; ++i) {
            float s = i % 2 == 0 ? 1.0f : -1.0f;
            // The lifts have opposite signs, so one hand is up while the other is down, but both
            // twists share a sign. When playing, key 0 puts the left at y 95 and 131 degrees, the
            // right at y 77 and 81 degrees.
            l.push_back({float(i) * step, restL + Vector2{0, s * lift}, upL + s * twist});
            r.push_back({float(i) * step, restR + Vector2{0, -s * lift}, upR + s * twist});
        }
        f.ArmKeys(anim, Side::Left, l);
        f.ArmKeys(anim, Side::Right, r);
    };
    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});
    shake(idle, 1, 3, 6);

    // Shaking on the eighths, the two hands in turn.
    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play, {}, 5);
    shake(play, BEAT * 0.5f, 9, 16);
    return rig;
}

// Builds the drummer. The kit stands on the floor under root, and the snare, tom and cymbal
// positions serve both the drawing and the stick targets, so a moved drum takes its hits along.
RigBuilder MakeDrummerBoy() {
    RigBuilder rig("DrummerBoy");
    Look look;
    look.name = "DrummerBoy";
    look.body = 0xff6b6b;
    look.shape = BodyShape::Boxy;
    look.bodySize = {110, 105};
    look.legLength = 45;
    look.skin = 0xf2c094;
    look.headRadius = 40;
    look.hair = Hair::Cap;
    look.hairColor = 0x2f6bff;
    look.mouth = Mouth::Grin;
    look.shoes = 0x2b2b3a;
    Figure f(rig, look);
    f.Build();

    // The kit: a bass drum in front, a snare on the left, a tom on top and a cymbal on the right.
    rig.Bone("kit", "root", {0, 0});
    // A bone of its own at the drum's centre lets the kick scale shell, head and star without
    // moving the spurs.
    rig.Bone("bassdrum", "kit", {0, 46});
    const uint32_t shell = 0x2f6bff;
    for (float x : {-38.0f, 38.0f}) rig.Stick("drum_spur", "kit", 29, {METAL}, {x, 14}, {x * 1.3f, 0}, 4);
    rig.Ellipse("bassdrum", "bassdrum", 30, {shell}, {0, 0}, {47, 47}, 40);
    rig.Ellipse("bassdrum_head", "bassdrum", 31, {IVORY}, {0, 0}, {40, 40}, 40);
    rig.Polygon("bassdrum_star", "bassdrum", 32, {0xffd23f}, StarPoints({0, 0}, 20, 9, 5));
    rig.SetOutline(0);
    for (int i = 0; i < 8; ++i) {
        float a = 2 * PI * float(i) / 8 + PI / 8;
        rig.Rect("drum_lug", "bassdrum", 32, {METAL}, {std::cos(a) * 43.5f, std::sin(a) * 43.5f}, {4, 4}, 1);
    }
    rig.SetOutline(3);

    const Vector2 snare{-96, 66};
    rig.Stick("snare_stand", "kit", 29, {METAL}, snare + Vector2{0, -8}, {snare.x, 8}, 3);
    rig.Stick("snare_stand", "kit", 29, {METAL}, {snare.x, 14}, {snare.x - 14, 0}, 3);
    rig.Stick("snare_stand", "kit", 29, {METAL}, {snare.x, 14}, {snare.x + 14, 0}, 3);
    rig.Rect("snare", "kit", 30, {0xe63946}, snare, {46, 18}, 3);
    rig.Ellipse("snare_head", "kit", 31, {IVORY}, snare + Vector2{0, 9}, {23, 5}, 24);
    rig.SetOutline(0);
    for (int i = 0; i < 5; ++i)
        rig.Rect("snare_lug", "kit", 31, {METAL}, snare + Vector2{-18 + 9 * float(i), 0}, {3, 12}, 1);
    rig.SetOutline(3);

    const Vector2 tom{60, 100};
    rig.Stick("tom_mount", "kit", 32, {METAL}, {22, 90}, tom + Vector2{-10, -8}, 4);
    rig.Rect("tom", "kit", 33, {shell}, tom, {34, 20}, 3);
    rig.Ellipse("tom_head", "kit", 34, {IVORY}, tom + Vector2{0, 10}, {17, 4}, 20);

    const Vector2 cymbal{112, 132};
    rig.Stick("cymbal_stand", "kit", 29, {METAL}, cymbal, {cymbal.x, 10}, 3);
    rig.Stick("cymbal_stand", "kit", 29, {METAL}, {cymbal.x, 16}, {cymbal.x - 14, 0}, 3);
    rig.Stick("cymbal_stand", "kit", 29, {METAL}, {cymbal.x, 16}, {cymbal.x + 14, 0}, 3);
    // The pivot is the top of the stand. The -10 tilt is repeated in cymbalTip below, and the two
    // must change together.
    rig.Bone("cymbal", "kit", cymbal, -10);
    rig.Polygon("cymbal", "cymbal", 35, {BRASS}, EllipsePoints({0, 0}, {30, 4.5f}, 0, 24));
    rig.Ellipse("cymbal_bell", "cymbal", 36, {BRASS_DARK}, {0, 3}, {6, 3}, 12);

    // Sticks along the hands' axes; a hand is placed by where its stick tip should land.
    const float stickLength = 41;
    const float angleSnare = -125, angleTom = -40, angleCymbal = -40;
    const Vector2 hips{0, look.legLength};
    auto hit = [&](Vector2 tip, float above, float angle) {
        float a = angle * DEG2RAD;
        // Works back from tip to hand: lift, then stickLength against the stick's direction, then
        // from floor to body space. Snare tip (-96, 77) at -125 degrees with no lift gives a hand
        // at (-72.5, 65.6).
        return tip + Vector2{0, above} - Vector2{std::cos(a), std::sin(a)} * stickLength - hips;
    };
    const Vector2 snareTip = snare + Vector2{0, 11}, tomTip = tom + Vector2{0, 13},
                  cymbalTip = Place(cymbal, -10, {-26, 3});
    // The right arm passes behind the head when it lifts for the cymbal.
    f.BuildArms({0, hit(snareTip, 20, angleSnare), angleSnare}, {0, hit(tomTip, 20, angleTom), angleTom}, 40, 16);
    for (Side side : {Side::Left, Side::Right}) {
        std::string s = Figure::Suffix(side);
        rig.Bone("stick" + s, "hand" + s, {2, 0});
        // Layer 16 puts the right stick behind the kit's 29 to 36, matching the 16 passed to
        // BuildArms; the left one is drawn in front.
        int layer = side == Side::Left ? 43 : 16;
        // It starts 2 from the hand and runs stickLength - 2, so its end is stickLength away, as
        // hit assumes.
        rig.Stick("stick" + s, "stick" + s, layer, {WOOD_LIGHT}, {0, 0}, {stickLength - 2, 0}, 4.5f);
        rig.Ellipse("stick_tip" + s, "stick" + s, layer, {IVORY}, {stickLength - 1, 0}, {3, 3}, 10);
    }

    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});
    f.ArmKeys(idle, Side::Left, {{0, hit(snareTip, 20, angleSnare), angleSnare},
                                 {1, hit(snareTip, 12, angleSnare), angleSnare},
                                 {2, hit(snareTip, 20, angleSnare), angleSnare}});
    f.ArmKeys(idle, Side::Right, {{0, hit(tomTip, 20, angleTom), angleTom}, {1, hit(tomTip, 26, angleTom), angleTom},
                                  {2, hit(tomTip, 20, angleTom), angleTom}});

    // Tom on 1 and 3, cymbal on 2 and 4 (right hand); snare back beat (left hand); the kick on 1 and 3.
    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play, {}, 3);
    std::vector<Reach> l, r;
    for (int i = 0; i <= 8; ++i) {
        float t = float(i) * BEAT * 0.5f;
        // Integer division pairs each beat with its off-beat: i = 2 and 3 are both beat 1. i = 8
        // is beat 4, a tom beat like i = 0, so the loop closes.
        int beat = i / 2;
        bool onBeat = i % 2 == 0;
        bool cymbalBeat = beat % 2 == 1;
        // On the beat the tip lands on its target; off it, the tip passes 26 above the midpoint
        // between tom and cymbal.
        if (onBeat)
            r.push_back({t, cymbalBeat ? hit(cymbalTip, 0, angleCymbal) : hit(tomTip, 0, angleTom),
                         cymbalBeat ? angleCymbal : angleTom});
        else
            r.push_back({t, hit(Vector2::Lerp(tomTip, cymbalTip, 0.5f), 26, -32), -32});
        // True at i = 2 and 6. The lift over the snare runs 30, 16, 0, 16 and repeats, so the
        // stick drops in two stages before a hit.
        bool snareHit = onBeat && cymbalBeat;
        l.push_back({t, hit(snareTip, snareHit ? 0.0f : onBeat ? 30.0f : 16.0f, angleSnare), angleSnare});
    }
    f.ArmKeys(play, Side::Left, l);
    f.ArmKeys(play, Side::Right, r);
    // Largest at 0, 1 and 2 s, the tom's beats, and back to size a quarter second later.
    play.Scale("bassdrum", {{0, {1.05f, 1.05f}}, {0.25f, {1, 1}}, {1, {1.05f, 1.05f}}, {1.25f, {1, 1}}, {2, {1.05f, 1.05f}}});
    // Tips 9 degrees 0.08 s after the stick lands at 0.5 and 1.5 s, then swings back past level; a
    // changed beat pattern above has to be carried into these times.
    play.Rotate("cymbal", {{0, {0, 0}}, {0.5f, {0, 0}, Curve::Linear}, {0.58f, {9, 0}}, {0.8f, {-5, 0}}, {1.0f, {2, 0}},
                           {1.5f, {0, 0}, Curve::Linear}, {1.58f, {9, 0}}, {1.8f, {-5, 0}}, {2.0f, {0, 0}}});
    return rig;
}

}  // namespace bs::rigs
