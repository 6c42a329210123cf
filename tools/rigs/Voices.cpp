// Players whose instrument is (mostly) themselves: the opera singer, the tap dancer with a whistle,
// and the clarinet player.
#include <cmath>

#include "tools/rigs/Figure.h"
#include "tools/rigs/InstrumentParts.h"
#include "tools/rigs/Musicians.h"
#include "tools/rigs/Palette.h"
#include "tools/rigs/Shapes.h"

namespace bs::rigs {

// Look is filled in before Figure takes it, and Build runs before parts are hung on "body" and
// "face", bones this function uses by name without making them. Idle is added before playing, and
// the preview tool picks them by index 0 and 1, so keep that order.
RigBuilder MakeOperniyPevec() {
    RigBuilder rig("OperniyPevec");
    Look look;
    look.name = "OperniyPevec";
    look.body = 0x2e3d8f;
    look.shape = BodyShape::Pear;
    look.bodySize = {120, 130};
    look.legLength = 34;
    look.skin = 0xffd1a6;
    look.headRadius = 42;
    look.hair = Hair::Slick;
    look.hairColor = 0x4a2c1a;
    look.mouth = Mouth::Open;
    look.shoes = 0x1e1e2a;
    Figure f(rig, look);
    f.Build();
    // Costume heights are measured down from the top of the body, so they follow bodySize: with h
    // at 130 the shirt starts at 127 and its point is at 56.
    const float h = look.bodySize.y;

    // Shirt front, lapels, buttons and a red bow tie.
    rig.Polygon("shirt", "body", 11, {IVORY}, {{-24, h - 3}, {24, h - 3}, {0, h - 74}});
    for (float s : {-1.0f, 1.0f})
        rig.Polygon("lapel", "body", 12, {Shade(look.body, 0.75f)},
                    {{s * 8, h - 2}, {s * 26, h - 4}, {s * 6, h - 64}});
    // The outline setting stays on the builder until it is changed, so it is turned off for the
    // tiny buttons and must go back to 3, or the bow tie and face parts would lose theirs.
    rig.SetOutline(0);
    for (float y : {h - 40, h - 54}) rig.Ellipse("button", "body", 12, {EBONY}, {0, y}, {2.6f, 2.6f}, 8);
    rig.SetOutline(3);
    rig.Bone("bowtie", "body", {0, h - 9});
    rig.Polygon("bowtie", "bowtie", 13, {0xe63946}, {{0, 0}, {-17, 9}, {-17, -9}});
    rig.Polygon("bowtie", "bowtie", 13, {0xe63946}, {{0, 0}, {17, 9}, {17, -9}});
    rig.Ellipse("bowtie_knot", "bowtie", 14, {0xb81d2c}, {0, 0}, {5, 5}, 12);
    // A grand moustache and a round nose.
    const float er = look.headRadius * 0.24f;
    rig.Ellipse("nose", "face", 24, {Shade(look.skin, 0.9f)}, {0, -er * 0.55f}, {er * 0.5f, er * 0.42f}, 14);
    // The two leaf angles mirror each other across the vertical: 180 - (-15) = 195.
    for (float s : {-1.0f, 1.0f})
        rig.Polygon("moustache", "face", 25, {look.hairColor},
                    LeafPoints({s * 2, -er * 1.05f}, 20, 9, s < 0 ? 195.0f : -15.0f));

    // Hands clasped at the chest while waiting; arms flung wide while singing.
    const Vector2 claspL{-12, 86}, claspR{12, 86};
    f.BuildArms({0, claspL}, {0, claspR});
    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});
    f.ArmKeys(idle, Side::Left, {{0, claspL}, {1, claspL + Vector2{0, 4}}, {2, claspL}});
    f.ArmKeys(idle, Side::Right, {{0, claspR}, {1, claspR + Vector2{0, 4}}, {2, claspR}});

    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play, {"head"}, 3);
    std::vector<Reach> l, r;
    // Five keys cover four beats, because the key at b = 4 has to repeat the pose of b = 0 for the
    // loop to close. It does: both give open 0.45 and no wobble.
    for (int b = 0; b <= 4; ++b) {
        float t = float(b) * BEAT;
        float open = b == 2 ? 1.0f : b % 2 == 1 ? 0.7f : 0.45f;  // widest on beat 3
        float wobble = b % 2 == 0 ? 0.0f : 4.0f;                 // vibrato in the hands
        // At b = 2 the left hand reaches {-105, 138}. The wobble is added on the left and taken
        // off on the right, so on odd beats the hands differ by 8 in height.
        l.push_back({t, {-45 - 60 * open, 90 + 48 * open + wobble}});
        r.push_back({t, {45 + 60 * open, 90 + 48 * open - wobble}});
    }
    f.ArmKeys(play, Side::Left, l);
    f.ArmKeys(play, Side::Right, r);
    std::vector<Key> mouth, head;
    for (int b = 0; b <= 4; ++b) {
        mouth.push_back({float(b) * BEAT, {1.1f, 1.35f}});
        head.push_back({float(b) * BEAT, {b == 2 ? 8.0f : 3.0f, 0}});
        // The mouth narrows between beats. The check stops a key at 4.5 beats, past the final one.
        if (b < 4) mouth.push_back({(float(b) + 0.5f) * BEAT, {0.95f, 1.0f}});
    }
    play.Scale("mouth", mouth).Rotate("head", head);
    return rig;
}

RigBuilder MakeSvistChechyotka() {
    RigBuilder rig("SvistChechyotka");
    Look look;
    look.name = "SvistChechyotka";
    look.body = 0xd9914a;
    look.belly = 0xf5cfa0;
    look.shape = BodyShape::Boxy;
    look.bodySize = {100, 150};
    look.legLength = 52;
    look.hair = Hair::TopHat;
    look.hairColor = 0x2b2b3a;
    look.mouth = Mouth::Pucker;
    look.shoes = 0x1e1e2a;
    look.upperArm = 40;
    look.foreArm = 38;
    Figure f(rig, look);
    f.Build();

    // A whistle at the lips and metal taps under the shoes.
    rig.Bone("whistle", "mouth", {0, 0});
    rig.Rect("whistle", "whistle", 25, {METAL}, {13, 0}, {20, 10}, 4);
    rig.Ellipse("whistle_ball", "whistle", 26, {Shade(METAL, 0.8f)}, {17, -1}, {4, 4}, 10);
    rig.Rect("whistle_hole", "whistle", 26, {EBONY}, {8, 3}, {5, 3}, 1);
    for (Side side : {Side::Left, Side::Right}) {
        float s = side == Side::Left ? -1.0f : 1.0f;
        rig.Rect("tap", std::string("foot") + Figure::Suffix(side), 5, {METAL}, {s * 6, -6}, {24, 4}, 2);
    }

    // A striped cane in one hand, the other raised in a jazz hand.
    const Vector2 cane{62, 30}, jazz{-74, 128};
    const float down = -90;
    f.BuildArms({0, jazz}, {0, cane, down});
    // The hand is 52 + 30 = 82 above the soles. The cane bone starts 2 along the hand, which
    // leaves 80 for the stick, so its tip meets the floor at rest.
    const float caneLength = look.legLength + cane.y - 2;
    rig.Bone("cane", "handR", {2, 0});
    rig.Stick("cane", "cane", 38, {IVORY}, {0, 0}, {caneLength, 0}, 6);
    rig.Arc("cane_hook", "cane", 38, {IVORY}, {-2, 9}, 9, 6, 90, 270, 12);
    rig.SetOutline(0);
    // Stripes fall at 6, 18, 30, 42, 54 and 66; the limit keeps them off the last 4 units at the
    // tip.
    for (float x = 6; x < caneLength - 4; x += 12) rig.Rect("cane_stripe", "cane", 39, {0xe63946}, {x, 0}, {5, 6});
    rig.SetOutline(3);

    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderR"});
    f.ArmKeys(idle, Side::Right, {{0, cane, down}, {1, cane + Vector2{0, 3}, down}, {2, cane, down}});

    // Tap steps on the eighths, one foot then the other; the cane taps the beat; whistle on the beat.
    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play, {"footR"}, 6);
    std::vector<Key> footL, footR, legL, legR, whistle;
    std::vector<Reach> r;
    // Half-beat steps, with i = 8 repeating i = 0. On even steps the left foot and leg are turned
    // and the right ones are flat; on odd steps they swap, with the sign mirrored.
    for (int i = 0; i <= 8; ++i) {
        float t = float(i) * BEAT * 0.5f;
        bool even = i % 2 == 0;
        footR.push_back({t, {even ? 0.0f : 20.0f, 0}});
        footL.push_back({t, {even ? -20.0f : 0.0f, 0}});
        legR.push_back({t, {even ? 0.0f : 6.0f, 0}});
        legL.push_back({t, {even ? -6.0f : 0.0f, 0}});
        r.push_back({t, cane + Vector2{0, i % 4 == 0 ? 0.0f : 8.0f}, down});
        whistle.push_back({t, even ? Vector2{1.2f, 1.2f} : Vector2{1, 1}});
    }
    play.Rotate("footL", footL).Rotate("footR", footR).Rotate("legL", legL).Rotate("legR", legR);
    play.Scale("whistle", whistle);
    play.RotateSwing("handL", -22, 22, BEAT);
    play.RotateSwing("upperL", -6, 6, BEAT);
    f.ArmKeys(play, Side::Right, r);
    PuffOnBeats(play, 1.3f);
    return rig;
}

RigBuilder MakeYellowKlarnet() {
    RigBuilder rig("YellowKlarnet");
    Look look;
    look.name = "YellowKlarnet";
    look.body = 0xffd93d;
    look.belly = 0xfff3b0;
    look.shape = BodyShape::Tall;
    look.bodySize = {95, 170};
    look.legLength = 40;
    look.hair = Hair::Crest;
    look.hairColor = 0xff8c1a;
    look.mouth = Mouth::Blow;
    look.upperArm = 42;
    look.foreArm = 40;
    Figure f(rig, look);
    f.Build();

    // The clarinet points down from the lips, a little forward.
    const Vector2 mouth = f.MouthPoint();
    const float down = -78;
    // The bone's x axis runs down the instrument, so the parts below are placed by distance from
    // the lips: the barrel covers 10.5 to 21.5, the body 20 to 110 and the bell 108 to 128,
    // overlapping so that no gap shows.
    rig.Bone("clarinet", "body", mouth, down);
    rig.Rect("mouthpiece", "clarinet", 30, {EBONY}, {5, 0}, {10, 5.5f}, 2);
    rig.Rect("ligature", "clarinet", 31, {METAL}, {9, 0}, {3, 7.5f}, 1);
    rig.Rect("barrel", "clarinet", 30, {EBONY}, {16, 0}, {11, 8.5f}, 2);
    rig.Rect("clarinet_body", "clarinet", 30, {EBONY}, {65, 0}, {90, 7.5f}, 2);
    rig.Polygon("clarinet_bell", "clarinet", 30, {EBONY}, BellPoints(108, 128, 3.8f, 11));
    rig.SetOutline(0);
    for (float x : {22.0f, 42.0f, 64.0f, 88.0f, 107.0f})
        rig.Rect("ring", "clarinet", 31, {METAL}, {x, 0}, {2.2f, 9});
    for (float x : {32.0f, 50.0f, 57.0f, 74.0f, 81.0f, 96.0f})
        rig.Ellipse("key", "clarinet", 32, {METAL}, {x, 0}, {2.2f, 2.2f}, 8);
    rig.Stick("clarinet_shine", "clarinet", 32, {0xffffff, 0.3f}, {24, 2}, {104, 2}, 1.4f);
    rig.SetOutline(3);

    const Vector2 upper{38, 0}, lower{80, 0};
    // Place gets the same origin and angle as the clarinet bone, which puts the hands on the
    // instrument: 38 along it at -78 degrees is about {7.9, -37.2} from the mouth.
    f.BuildArms({0, Place(mouth, down, upper)}, {0, Place(mouth, down, lower)});

    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});

    // A swinging tune: the clarinet rocks every two beats, fingers move on the eighths.
    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play);
    std::vector<Key> rock;
    std::vector<Reach> l, r;
    for (int i = 0; i <= 8; ++i) {
        float t = float(i) * BEAT * 0.5f;
        float a = i % 4 == 0 ? 0.0f : i % 4 == 2 ? 14.0f : 7.0f;
        float finger = i % 2 == 0 ? 0.0f : 4.0f;
        rock.push_back({t, {a, 0}});
        // Rotate keys add to the bone's own angle, so rock stores a alone while the hands need
        // down + a. Both must use the same a, or the hands slide off the clarinet. On odd steps
        // the finger offset moves the hands towards each other, to 42 and 76.
        l.push_back({t, Place(mouth, down + a, upper + Vector2{finger, 0})});
        r.push_back({t, Place(mouth, down + a, lower - Vector2{finger, 0})});
    }
    play.Rotate("clarinet", rock);
    f.ArmKeys(play, Side::Left, l);
    f.ArmKeys(play, Side::Right, r);
    PuffOnBeats(play, 1.25f);
    return rig;
}

}  // namespace bs::rigs
