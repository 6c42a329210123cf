// Brass players: trombone, tuba, trumpet, french horn. Their faces sit on their bodies, so each
// instrument hangs off the body bone and stays at the mouth whatever the body does; the hands are
// solved onto the instrument for every key, so they follow it when it moves.
#include <cmath>

#include "tools/rigs/Figure.h"
#include "tools/rigs/InstrumentParts.h"
#include "tools/rigs/Musicians.h"
#include "tools/rigs/Palette.h"
#include "tools/rigs/Shapes.h"

namespace bs::rigs {

namespace {

// Keys for both hands holding points of a part that turns by `turns[b]` degrees on beat b.
void HandsOnTurningPart(Figure& f, AnimationBuilder& anim, Vector2 origin, float baseAngle, const std::vector<float>& turns,
                        float step, Vector2 left, Vector2 right, const std::vector<Vector2>& rightExtra = {}) {
    std::vector<Reach> l, r;
    for (size_t i = 0; i < turns.size(); ++i) {
        float t = float(i) * step;
        float a = baseAngle + turns[i];
        Vector2 extra = i < rightExtra.size() ? rightExtra[i] : Vector2{};
        l.push_back({t, Place(origin, a, left)});
        r.push_back({t, Place(origin, a, right + extra)});
    }
    f.ArmKeys(anim, Side::Left, l);
    f.ArmKeys(anim, Side::Right, r);
}

std::vector<Key> TurnKeys(const std::vector<float>& turns, float step) {
    std::vector<Key> keys;
    for (size_t i = 0; i < turns.size(); ++i) keys.push_back({float(i) * step, {turns[i], 0}});
    return keys;
}

}  // namespace

RigBuilder MakeTrambon() {
    RigBuilder rig("Trambon");
    Look look;
    look.name = "Trambon";
    look.body = 0xff7a1a;
    look.belly = 0xffc48a;
    look.shape = BodyShape::Tall;
    look.bodySize = {100, 165};
    look.legLength = 40;
    look.hair = Hair::Tuft;
    look.hairColor = 0xc24e00;
    look.mouth = Mouth::Blow;
    look.upperArm = 42;
    look.foreArm = 40;
    Figure f(rig, look);
    f.Build();

    const Vector2 mouth = f.MouthPoint();
    const float tilt = 6;
    rig.Bone("horn", "body", mouth, tilt);
    rig.Bone("slide", "horn", {0, 0});
    // Inner slide and the bell section (below it, so the face stays in view), fixed to the mouthpiece.
    rig.Stick("tube", "horn", 30, {BRASS}, {0, 0}, {70, 0}, 5);
    rig.Stick("tube", "horn", 30, {BRASS}, {10, -11}, {70, -11}, 5);
    rig.Stick("tube", "horn", 33, {BRASS}, {-14, -26}, {64, -26}, 6);
    rig.Arc("tube_bend", "horn", 33, {BRASS}, {-14, -13}, 13, 6, 90, 270, 12);
    rig.Stick("tube", "horn", 33, {BRASS}, {-14, 0}, {-2, 0}, 6);
    rig.Stick("brace", "horn", 33, {BRASS_DARK}, {34, -26}, {34, -11}, 3);
    rig.Ellipse("mouthpiece", "horn", 34, {BRASS_LIGHT}, {-3, 0}, {4, 6}, 14);
    Bell(rig, "horn", 34, {62, -26}, 0, 42, 3, 23, BRASS, BRASS_LIGHT, BRASS_DARK);
    // The slide the right hand pushes in and out.
    rig.Stick("slide", "slide", 31, {BRASS}, {56, 0}, {126, 0}, 7);
    rig.Stick("slide", "slide", 31, {BRASS}, {56, -11}, {126, -11}, 7);
    rig.Arc("slide_bend", "slide", 31, {BRASS}, {126, -5.5f}, 5.5f, 7, -90, 90, 10);
    rig.Stick("slide_brace", "slide", 32, {BRASS_DARK}, {94, 0}, {94, -11}, 4);
    rig.SetOutline(0);
    rig.Stick("slide_shine", "slide", 32, {0xffffff, 0.5f}, {60, 1.5f}, {122, 1.5f}, 2);
    rig.SetOutline(3);

    const Vector2 hold{22, -20}, brace{94, -6};
    f.BuildArms({0, Place(mouth, tilt, hold)}, {0, Place(mouth, tilt, brace)}, 15, 40);

    // Idle: the trombone sinks a little while breathing.
    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});
    const std::vector<float> idleTurn = {0, -4, 0};
    idle.Rotate("horn", TurnKeys(idleTurn, 1));
    HandsOnTurningPart(f, idle, mouth, tilt, idleTurn, 1, hold, brace);

    // Playing: the slide moves to a new position on every beat, the bell lifts on the off beats.
    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play);
    const std::vector<float> slide = {0, 24, 8, 18, 0};
    const std::vector<float> lift = {0, 3, 0, 3, 0};
    std::vector<Key> slideKeys;
    std::vector<Vector2> slideOffsets;
    for (size_t b = 0; b < slide.size(); ++b) {
        slideKeys.push_back({float(b) * BEAT, {slide[b], 0}});
        slideOffsets.push_back({slide[b], 0});
    }
    play.Translate("slide", slideKeys).Rotate("horn", TurnKeys(lift, BEAT));
    HandsOnTurningPart(f, play, mouth, tilt, lift, BEAT, hold, brace, slideOffsets);
    PuffOnBeats(play);
    return rig;
}

RigBuilder MakeTuba() {
    RigBuilder rig("Tuba");
    Look look;
    look.name = "Tuba";
    look.body = 0x9d4edd;
    look.belly = 0xd7b0ff;
    look.shape = BodyShape::Wide;
    look.bodySize = {175, 150};
    look.legLength = 30;
    look.mouth = Mouth::Blow;
    look.upperArm = 48;
    look.foreArm = 46;
    look.armWidth = 17;
    Figure f(rig, look);
    f.Build();

    const Vector2 mouth = f.MouthPoint();
    const Vector2 at{58, 38};
    rig.Bone("tuba", "body", at);
    // The big lower bow, a loop of tubing on it, and the bell pointing up.
    rig.Rect("tuba_bow", "tuba", 30, {BRASS}, {0, -4}, {62, 78}, 29);
    rig.SetOutline(0);
    rig.Arc("tuba_loop", "tuba", 31, {BRASS_DARK}, {0, -8}, 17, 5, 0, 180, 14);
    rig.Arc("tuba_loop", "tuba", 31, {BRASS_DARK}, {0, -8}, 17, 5, 180, 360, 14);
    rig.Ellipse("tuba_shine", "tuba", 31, {0xffffff, 0.4f}, {-16, 12}, {5, 14}, 14);
    rig.SetOutline(3);
    Bell(rig, "tuba", 32, {8, 26}, 90, 78, 12, 40, BRASS, BRASS_LIGHT, BRASS_DARK);
    // Valves with their buttons, and the pipe from the mouth.
    for (int i = 0; i < 3; ++i) {
        float x = -32 + 9 * float(i);
        rig.Rect("valve", "tuba", 34, {METAL}, {x, 14}, {7, 26}, 2);
        rig.Ellipse("valve_button", "tuba", 35, {IVORY}, {x, 29}, {5, 3}, 12);
    }
    Vector2 pipeEnd = at + Vector2{-34, 4};
    rig.Stick("leadpipe", "body", 33, {BRASS}, mouth + Vector2{3, -2}, pipeEnd, 6);
    rig.Ellipse("mouthpiece", "body", 34, {BRASS_LIGHT}, mouth + Vector2{1, 0}, {5, 6}, 14);

    const Vector2 valves{-23, 31}, leadpipe = Vector2::Lerp(mouth + Vector2{3, -2}, pipeEnd, 0.3f) - at;
    f.BuildArms({0, at + leadpipe}, {0, at + valves});

    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});
    const std::vector<float> idleTurn = {0, -2, 0};
    idle.Rotate("tuba", TurnKeys(idleTurn, 1));
    HandsOnTurningPart(f, idle, at, 0, idleTurn, 1, leadpipe, valves);

    // Oom-pah: the bell rocks on beats 1 and 3, the valve fingers press on every beat.
    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play, {}, 5);
    std::vector<float> rock;
    std::vector<Vector2> press;
    for (int i = 0; i <= 8; ++i) {
        rock.push_back(i % 4 == 0 ? 4.0f : i % 4 == 2 ? -1.5f : 1.0f);
        press.push_back({0, i % 2 == 0 ? -4.0f : 0.0f});
    }
    play.Rotate("tuba", TurnKeys(rock, BEAT * 0.5f));
    HandsOnTurningPart(f, play, at, 0, rock, BEAT * 0.5f, leadpipe, valves, press);
    PuffOnBeats(play, 1.6f);
    return rig;
}

RigBuilder MakeTruba() {
    RigBuilder rig("Truba");
    Look look;
    look.name = "Truba";
    look.body = 0xffb020;
    look.belly = 0xffe08a;
    look.shape = BodyShape::Round;
    look.bodySize = {115, 115};
    look.legLength = 32;
    look.hair = Hair::Crown;
    look.hairColor = 0xe63946;
    look.mouth = Mouth::Blow;
    look.upperArm = 44;
    look.foreArm = 42;
    Figure f(rig, look);
    f.Build();

    const Vector2 mouth = f.MouthPoint();
    const float tilt = 8;
    rig.Bone("trumpet", "body", mouth, tilt);
    rig.Ellipse("mouthpiece", "trumpet", 34, {BRASS_LIGHT}, {-2, 0}, {3.5f, 5}, 12);
    rig.Stick("leadpipe", "trumpet", 30, {BRASS}, {0, 0}, {76, 0}, 5);
    rig.Stick("loop", "trumpet", 30, {BRASS}, {30, -15}, {70, -15}, 5);
    rig.Arc("loop_bend", "trumpet", 30, {BRASS}, {70, -7.5f}, 7.5f, 5, -90, 90, 10);
    rig.Arc("loop_bend", "trumpet", 30, {BRASS}, {30, -7.5f}, 7.5f, 5, 90, 270, 10);
    for (int i = 0; i < 3; ++i) {
        float x = 44 + 8 * float(i);
        rig.Rect("valve", "trumpet", 32, {METAL}, {x, -6}, {6.5f, 26}, 2);
        rig.Ellipse("valve_cap", "trumpet", 33, {IVORY}, {x, 9}, {4.5f, 3}, 10);
    }
    Bell(rig, "trumpet", 31, {74, 0}, 0, 38, 3, 19, BRASS, BRASS_LIGHT, BRASS_DARK);

    const Vector2 valves{52, 12}, under{28, -18};
    f.BuildArms({0, Place(mouth, tilt, under)}, {0, Place(mouth, tilt, valves)});

    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});
    const std::vector<float> idleTurn = {0, -5, 0};
    idle.Rotate("trumpet", TurnKeys(idleTurn, 1));
    HandsOnTurningPart(f, idle, mouth, tilt, idleTurn, 1, under, valves);

    // A fanfare: the bell lifts on beats 1 and 3, the valves press on the eighths.
    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play);
    std::vector<float> lift;
    std::vector<Vector2> press;
    for (int i = 0; i <= 8; ++i) {
        lift.push_back(i % 4 == 0 ? 9.0f : i % 4 == 2 ? 2.0f : 5.0f);
        press.push_back({float((i * 3) % 4) * 2 - 3, i % 2 == 0 ? -4.0f : 0.0f});
    }
    play.Rotate("trumpet", TurnKeys(lift, BEAT * 0.5f));
    HandsOnTurningPart(f, play, mouth, tilt, lift, BEAT * 0.5f, under, valves, press);
    PuffOnBeats(play);
    return rig;
}

RigBuilder MakeValtorna() {
    RigBuilder rig("Valtorna");
    Look look;
    look.name = "Valtorna";
    look.body = 0x6ee7b7;
    look.belly = 0xc8f7e1;
    look.shape = BodyShape::Pear;
    look.bodySize = {125, 140};
    look.legLength = 34;
    look.hair = Hair::Beanie;
    look.hairColor = 0xff7eb9;
    look.mouth = Mouth::Blow;
    look.upperArm = 46;
    look.foreArm = 44;
    Figure f(rig, look);
    f.Build();

    const Vector2 mouth = f.MouthPoint();
    const Vector2 at{50, 44};
    rig.Bone("horn", "body", at);
    // Coiled tubing as two rings (each of two halves, so every outline stays simple).
    for (float r : {33.0f, 21.0f})
        for (float from : {0.0f, 180.0f})
            rig.Arc("coil", "horn", 30, {BRASS}, {0, 0}, r, r > 30 ? 7.0f : 5.0f, from, from + 180, 16);
    rig.Stick("coil_brace", "horn", 31, {BRASS_DARK}, {-21, 0}, {-33, 0}, 3);
    // Rotary valves at the top left, with their levers.
    for (int i = 0; i < 3; ++i) {
        Vector2 v{-24 + 9 * float(i), 24 + 4 * float(i)};
        rig.Ellipse("valve", "horn", 32, {METAL}, v, {5, 5}, 12);
        rig.Stick("valve_lever", "horn", 33, {IVORY}, v, v + Vector2{-4, 8}, 3);
    }
    Bell(rig, "horn", 34, {22, -22}, -40, 48, 5, 24, BRASS, BRASS_LIGHT, BRASS_DARK);
    rig.Stick("leadpipe", "body", 31, {BRASS}, mouth + Vector2{3, -1}, at + Vector2{-33, 6}, 5);
    rig.Ellipse("mouthpiece", "body", 34, {BRASS_LIGHT}, mouth + Vector2{1, 0}, {4, 5}, 12);

    // The right hand rests in the bell, the left works the valves.
    const Vector2 inBell = Place({22, -22}, -40, {40, 4}), levers{-22, 30};
    f.BuildArms({0, at + levers}, {0, at + inBell}, 40, 28);

    auto& idle = rig.Animation("idle", IDLE_LOOP);
    f.IdleMotion(idle, {"shoulderL", "shoulderR"});
    const std::vector<float> idleTurn = {0, -3, 0};
    idle.Rotate("horn", TurnKeys(idleTurn, 1));
    HandsOnTurningPart(f, idle, at, 0, idleTurn, 1, levers, inBell);

    // A warm sway over two beats, valve fingers on every beat.
    auto& play = rig.Animation("playing", PLAY_LOOP);
    f.PlayingMotion(play);
    const std::vector<float> sway = {0, 5, 0, 5, 0};
    std::vector<Reach> l, r;
    for (size_t b = 0; b < sway.size(); ++b) {
        float t = float(b) * BEAT;
        l.push_back({t, Place(at, sway[b], levers + Vector2{float(b % 2) * 3, b % 2 == 0 ? -3.0f : 1.0f})});
        r.push_back({t, Place(at, sway[b], inBell)});
    }
    play.Rotate("horn", TurnKeys(sway, BEAT));
    f.ArmKeys(play, Side::Left, l);
    f.ArmKeys(play, Side::Right, r);
    PuffOnBeats(play);
    return rig;
}

}  // namespace bs::rigs
