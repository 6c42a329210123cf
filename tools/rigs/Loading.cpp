// The loading screen's bouncing musical note: a happy eighth note that hops with squash and
// stretch while little stars twinkle around it.
#include "tools/rigs/InstrumentParts.h"
#include "tools/rigs/Musicians.h"
#include "tools/rigs/Palette.h"
#include "tools/rigs/Shapes.h"

namespace bs::rigs {

RigBuilder MakeLoading() {
    RigBuilder rig("Loading");
    const uint32_t note = 0x7b61ff, ink = 0x2b2236;
    rig.Bone("root", "", {0, 0});
    rig.Bone("shadow", "root", {0, 0});
    rig.SetOutline(0);
    rig.Ellipse("shadow", "shadow", 1, {0x000000, 0.18f}, {0, 2}, {42, 7}, 24);
    rig.SetOutline(3);

    // The note squashes about its bottom, so the bone sits where it touches the floor.
    rig.Bone("note", "root", {0, 0});
    rig.Bone("head", "note", {-14, 26}, -20);
    rig.Ellipse("note_head", "head", 10, {note}, {0, 0}, {30, 22}, 36);
    rig.Rect("note_stem", "note", 9, {note}, {13, 82}, {9, 116}, 4);
    rig.Polygon("note_flag", "note", 9, {note},
                CurveBandPoints({12, 138}, {50, 120}, {40, 74}, 12, 14));
    rig.SetOutline(0);
    rig.Ellipse("note_shine", "head", 11, {0xffffff, 0.35f}, {-12, 9}, {9, 5}, 14);
    rig.Rect("stem_shine", "note", 10, {0xffffff, 0.3f}, {11, 86}, {2.5f, 90}, 1);
    // A face on the note head, turned back upright.
    rig.Bone("face", "head", {2, -1}, 20);
    rig.Bone("eyes", "face", {0, 4});
    for (float x : {-9.0f, 9.0f}) {
        rig.Ellipse("eye", "eyes", 12, {0xffffff}, {x, 0}, {5.5f, 6.5f}, 16);
        rig.Ellipse("eye_pupil", "eyes", 13, {ink}, {x + 0.5f, -1}, {3.2f, 3.8f}, 12);
        rig.Ellipse("eye_shine", "eyes", 14, {0xffffff}, {x + 1.8f, 1.2f}, {1.2f, 1.2f}, 8);
        rig.Ellipse("cheek", "face", 12, {0xff5f7e, 0.55f}, {x * 1.6f, -6}, {4, 2.5f}, 10);
    }
    rig.Arc("smile", "face", 13, {ink}, {0, -2}, 6, 2.5f, 205, 335, 10);

    // Stars that twinkle in turn.
    const Vector2 stars[3] = {{-62, 120}, {64, 150}, {52, 56}};
    const uint32_t starColors[3] = {0xffd23f, 0xff5fa2, 0x22d3ee};
    for (int i = 0; i < 3; ++i) {
        std::string b = "star" + std::to_string(i);
        rig.Bone(b, "root", stars[i]);
        rig.SetOutline(2);
        rig.Polygon(b, b, 20, {starColors[i]}, StarPoints({0, 0}, 11, 4.5f, 4));
    }
    rig.SetOutline(3);

    // One hop per beat at 120 BPM: land (squash), spring up (stretch), float, fall.
    auto& hop = rig.Animation("loading", BEAT * 2);
    const float d = BEAT * 2;
    hop.Translate("note", {{0, {0, 0}, Curve::Linear},
                           {0.06f, {0, 6}},
                           {d * 0.5f, {0, 64}},
                           {d - 0.08f, {0, 8}, Curve::Linear},
                           {d, {0, 0}}});
    hop.Scale("note", {{0, {1.22f, 0.8f}},
                       {0.1f, {0.9f, 1.12f}},
                       {d * 0.5f, {1, 1}},
                       {d - 0.08f, {0.94f, 1.08f}},
                       {d, {1.22f, 0.8f}}});
    hop.Rotate("note", {{0, {0, 0}}, {d * 0.25f, {-6, 0}}, {d * 0.75f, {6, 0}}, {d, {0, 0}}});
    hop.Scale("shadow", {{0, {1.1f, 1.1f}}, {d * 0.5f, {0.55f, 0.55f}}, {d, {1.1f, 1.1f}}});
    hop.Scale("eyes", {{0, {1, 1}, Curve::Linear},
                       {0.62f, {1, 1}, Curve::Linear},
                       {0.68f, {1, 0.1f}, Curve::Linear},
                       {0.76f, {1, 1}, Curve::Linear},
                       {d, {1, 1}}});
    // Each star is brightest in its own third of the hop, and turns a quarter (it looks the same).
    for (int i = 0; i < 3; ++i) {
        std::vector<Key> keys;
        for (int k = 0; k <= 3; ++k) keys.push_back({d * float(k) / 3, k % 3 == i ? Vector2{1.2f, 1.2f} : Vector2{0.45f, 0.45f}});
        hop.Scale("star" + std::to_string(i), keys);
        hop.Rotate("star" + std::to_string(i), {{0, {0, 0}, Curve::Linear}, {d, {90, 0}, Curve::Linear}});
    }
    return rig;
}

}  // namespace bs::rigs
