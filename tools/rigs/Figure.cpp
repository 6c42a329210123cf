/*
 * Builds a cartoon figure as bones and layered shapes on a shared RigBuilder, then writes
 * rotation, scale and translation keys for its movement. Build lays down the skeleton, legs, body
 * and face, and BuildArms adds arms posed by a two-bone solver. The solved rest angles are kept in
 * the figure, and ArmKeys subtracts them from later solutions, so Build must come first, then
 * BuildArms, then ArmKeys. Idle and playing loops move other bones than the upper arm, forearm and
 * hand, so they can share an animation with arm keys.
 */
#include "tools/rigs/Figure.h"

#include <algorithm>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "tools/rigs/Shapes.h"

namespace bs::rigs {

namespace {
constexpr uint32_t INK = 0x2b2236;      // pupils, brows, mouths
constexpr uint32_t EYE_WHITE = 0xffffff;
constexpr uint32_t MOUTH_DARK = 0x5a1e2e;
constexpr uint32_t TONGUE = 0xff7a8a;
constexpr uint32_t CHEEK = 0xff5f7e;
constexpr float BEAT = 0.5f;  // 120 BPM
}  // namespace

// Brings an angle in degrees into -180..180 by whole turns, so a difference becomes the short way
// round: 270 gives -90, and -345 gives 15. Both ends are kept as they are, so 180 stays 180 and
// -180 stays -180.
float Wrap180(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

Figure::Figure(RigBuilder& rig, Look look) : _rig(rig), _look(std::move(look)) {}

// The unit the face is laid out in: eye, brow, cheek and mouth sizes and offsets are multiples of
// it. Without a separate head it follows the smaller body side within limits, so a 120 x 140 body
// gives 13.8, while 200 x 200 gives 23 and is cut to 17.
static float EyeRadius(const Look& l) {
    if (l.skin) return l.headRadius * 0.24f;
    return std::clamp(std::min(l.bodySize.x, l.bodySize.y) * 0.115f, 10.0f, 17.0f);
}

// Repeats in body space the placing that BuildFace does with bones. With a head, that is the head
// bone at height - 6 plus the face bone at 0.95 of the head radius, so a change to either number
// there must be made here too.
Vector2 Figure::FacePoint() const {
    const Vector2 s = _look.bodySize;
    if (_look.skin) return {0, s.y - 6 + _look.headRadius * 0.95f};
    float k = _look.shape == BodyShape::Tall ? 0.74f : _look.shape == BodyShape::Wide ? 0.62f : 0.66f;
    return {0, s.y * k};
}

// The factor 1.55 is the same one that places the mouth bone under the face bone in BuildFace. The
// two must stay equal, or instruments aimed at this point would miss the drawn mouth.
Vector2 Figure::MouthPoint() const { return FacePoint() + Vector2{0, -EyeRadius(_look) * 1.55f}; }

// Finds the point on the body's edge at shoulder height, then moves it 7 units inwards so the arm
// starts inside the silhouette. BuildArms puts the shoulder bone here and Solve measures reach
// from here, so both must use this one result.
Vector2 Figure::Shoulder(Side side) const {
    const Vector2 s = _look.bodySize;
    float sign = side == Side::Left ? -1.0f : 1.0f;
    float y = _look.skin ? s.y * 0.8f : _look.shape == BodyShape::Tall ? s.y * 0.55f : s.y * 0.5f;
    float half = s.x * 0.5f;
    if (_look.shape != BodyShape::Tall && _look.shape != BodyShape::Boxy) {
        // v is the height above the body's middle, from -1 at the bottom to 1 at the top, and the
        // ellipse's half width shrinks by sqrt(1 - v * v). For a round body 120 wide with a head,
        // y is 0.8 of the height, v is 0.6, the factor is 0.8, and the shoulder lands at 60 * 0.8
        // - 7 = 41 from the centre.
        float v = (y - s.y * 0.5f) / (s.y * 0.5f);
        half *= std::sqrt(std::max(0.0f, 1 - v * v));
        // Uses the same 0.22 that BuildBody passes to PearPoints, so the shoulder follows the
        // drawn outline. Above the middle it narrows the body, below it would widen it.
        if (_look.shape == BodyShape::Pear) half *= 1 - 0.22f * v;
    }
    return {sign * (half - 7), y};
}

// Parents are added before their children. The hips sit one leg length above the root and the body
// bone lies on the hips, which makes the middle of the body's bottom the origin of body space. The
// legs hang from the hips, not the body, so squashing the body leaves them unscaled.
void Figure::Build() {
    _rig.Bone("root", "", {0, 0});
    _rig.Bone("hips", "root", {_look.offsetX, _look.legLength});
    _rig.Bone("body", "hips", {0, 0});
    BuildLegs();
    BuildBody();
    BuildFace();
}

// Legs start 8 above the hips and are 8 longer than the leg length, so their tops are hidden
// behind the body's higher layer while their ends still reach the root's height. With a leg length
// of 35, the leg is 43 long and the foot bone ends at 35 + 8 - 43 + 2 = 2 above the root.
void Figure::BuildLegs() {
    const float legW = std::clamp(_look.bodySize.x * 0.16f, 14.0f, 22.0f);
    const float legX = std::min(_look.bodySize.x * 0.22f, 34.0f);
    const float len = _look.legLength + 8;
    uint32_t legColor = Shade(_look.body, 0.82f);
    for (Side side : {Side::Left, Side::Right}) {
        float sign = side == Side::Left ? -1.0f : 1.0f;
        std::string leg = std::string("leg") + Suffix(side), foot = std::string("foot") + Suffix(side);
        _rig.Bone(leg, "hips", {sign * legX, 8});
        _rig.Rect(leg, leg, 5, {legColor}, {0, -len * 0.5f}, {legW, len}, legW * 0.5f);
        _rig.Bone(foot, leg, {0, -len + 2});
        _rig.Ellipse(foot, foot, 6, {_look.shoes}, {sign * 6, 3}, {legW * 0.5f + 10, 9});
        _rig.Ellipse(foot + "_shine", foot, 7, {0xffffff, 0.35f}, {sign * 9, 7}, {6, 2.5f}, 10);
    }
}

void Figure::BuildBody() {
    const Vector2 s = _look.bodySize;
    // Centring at half the height puts the bottom of the shape at y = 0, where the body bone is,
    // so scaling that bone squashes the figure down towards its hips.
    const Vector2 c{0, s.y * 0.5f};
    Paint body{_look.body};
    switch (_look.shape) {
        case BodyShape::Round:
        case BodyShape::Small:
        case BodyShape::Wide:
            _rig.Ellipse("body", "body", 10, body, c, s * 0.5f, 48);
            break;
        case BodyShape::Tall:
            _rig.Rect("body", "body", 10, body, c, s, s.x * 0.5f);
            break;
        case BodyShape::Boxy:
            _rig.Rect("body", "body", 10, body, c, s, s.x * 0.3f);
            break;
        case BodyShape::Pear:
            _rig.Polygon("body", "body", 10, body, PearPoints(c, s * 0.5f, 0.22f, 40));
            break;
    }
    if (_look.belly) {
        Vector2 b{s.x * 0.3f, s.y * 0.27f};
        // The outline width is a setting of the builder that lasts until it is changed. Each
        // stretch of shapes drawn without an outline therefore has to put it back to 3, or the
        // parts that follow would lose theirs.
        _rig.SetOutline(0);
        _rig.Ellipse("belly", "body", 11, {_look.belly}, {0, s.y * 0.3f}, b, 32);
        _rig.SetOutline(3);
    }
    // A soft shine on the upper left makes the body read as round.
    _rig.Ellipse("body_shine", "body", 11, {0xffffff, 0.25f},
                 {-s.x * 0.22f, s.y * (_look.skin ? 0.7f : 0.84f)}, {s.x * 0.1f, s.y * 0.06f}, 16);
}

// Hangs the face on the head bone if there is a skin colour, else straight on the body, and scales
// everything from the eye radius. Eyes, cheeks and mouth get bones of their own so they can be
// animated apart from each other. The hair comes last, on the head or the body.
void Figure::BuildFace() {
    const float er = EyeRadius(_look);
    std::string faceParent = "body";
    if (_look.skin) {
        const float hr = _look.headRadius;
        // The head bone sits 6 below the top of the body so the two overlap, and the head's centre
        // is one radius above it. The head therefore turns about its base rather than its middle.
        _rig.Bone("head", "body", {0, BodyHeight() - 6});
        _rig.Ellipse("head", "head", 18, {_look.skin}, {0, hr}, {hr * 1.02f, hr}, 40);
        _rig.Ellipse("earL", "head", 17, {_look.skin}, {-hr * 0.98f, hr * 0.9f}, {hr * 0.2f, hr * 0.26f}, 16);
        _rig.Ellipse("earR", "head", 17, {_look.skin}, {hr * 0.98f, hr * 0.9f}, {hr * 0.2f, hr * 0.26f}, 16);
        faceParent = "head";
        _rig.Bone("face", "head", {0, hr * 0.95f});
    } else {
        _rig.Bone("face", "body", FacePoint());
    }

    // Eyes blink by squashing their bone.
    _rig.Bone("eyes", "face", {0, er * 0.3f});
    // Spacing and size depend on the number of eyes so that they fit the same face. With an eye
    // radius of 10, one eye is 14.5 in size at the centre, two are 10 at -12 and 12, and three are
    // 8 at -17, 0 and 17.
    const float gap = _look.eyes == 1 ? 0 : _look.eyes == 3 ? er * 1.7f : er * 1.2f;
    const float size = _look.eyes == 1 ? er * 1.45f : _look.eyes == 3 ? er * 0.8f : er;
    for (int i = 0; i < _look.eyes; ++i) {
        float x = _look.eyes == 1 ? 0 : _look.eyes == 2 ? (i == 0 ? -gap : gap) : gap * float(i - 1);
        // The middle one of three eyes is raised a little, so the row forms an arch.
        float y = _look.eyes == 3 && i == 1 ? size * 0.35f : 0;
        std::string n = "eye" + std::to_string(i);
        if (_look.closedEyes) {
            _rig.SetOutline(0);
            _rig.Arc(n, "eyes", 22, {INK}, {x, -size * 0.35f}, size * 0.62f, 4, 20, 160, 12);
        } else {
            _rig.Ellipse(n, "eyes", 21, {EYE_WHITE}, {x, y}, {size * 0.86f, size}, 24);
            _rig.SetOutline(0);
            _rig.Ellipse(n + "_pupil", "eyes", 22, {INK}, {x + size * 0.06f, y - size * 0.14f},
                         {size * 0.52f, size * 0.6f}, 20);
            _rig.Ellipse(n + "_shine", "eyes", 23, {0xffffff}, {x + size * 0.24f, y + size * 0.14f},
                         {size * 0.19f, size * 0.2f}, 12);
        }
        // A brow lifted at the outer end looks cheerful.
        float outer = _look.eyes == 1 || (_look.eyes == 3 && i == 1) ? 0 : x < 0 ? -1.0f : 1.0f;
        // The brow hangs on the face bone so a blink does not squash it. The eyes bone's own
        // offset of 0.3 eye radii therefore has to be added by hand.
        float by = er * 0.3f + y + size * 1.28f;
        _rig.Stick(n + "_brow", "face", 22, {INK}, {x - size * 0.5f, by}, {x + size * 0.5f, by + outer * size * 0.18f},
                   3.5f);
        // Restored at the end of each pass, since the white of the next eye needs its outline.
        _rig.SetOutline(3);
    }
    // Three eyes spread wide enough that their gap would push the cheeks too far out. With 1.3
    // instead of 1.7 they land at 2.05 eye radii from the centre, close to the 1.95 of a two-eyed
    // face.
    const float cheekGap = _look.eyes == 3 ? er * 1.3f : gap;

    // Cheeks on their own bones so brass players can puff them.
    _rig.SetOutline(0);
    for (int i = 0; i < 2; ++i) {
        float sign = i == 0 ? -1.0f : 1.0f;
        std::string b = i == 0 ? "cheekL" : "cheekR";
        _rig.Bone(b, "face", {sign * (cheekGap + er * 0.75f), -er * 1.15f});
        _rig.Ellipse(b, b, 21, {CHEEK, 0.5f}, {0, 0}, {er * 0.6f, er * 0.38f}, 16);
    }
    _rig.SetOutline(3);

    // Must match MouthPoint, which gives this place in body space.
    _rig.Bone("mouth", "face", {0, -er * 1.55f});
    const float m = er * 0.95f;
    switch (_look.mouth) {
        case Mouth::Smile:
            _rig.SetOutline(0);
            _rig.Arc("mouth", "mouth", 22, {MOUTH_DARK}, {0, m * 0.55f}, m, 4.5f, 205, 335, 14);
            _rig.SetOutline(3);
            break;
        case Mouth::Grin: {
            auto pts = EllipsePoints({0, 0}, {m * 1.05f, m * 0.85f}, 0, 20, 180, 360);
            _rig.Polygon("mouth", "mouth", 22, {MOUTH_DARK}, pts);
            _rig.SetOutline(0);
            _rig.Rect("mouth_teeth", "mouth", 23, {0xffffff}, {0, -m * 0.12f}, {m * 1.5f, m * 0.24f}, 2);
            _rig.Ellipse("mouth_tongue", "mouth", 23, {TONGUE}, {0, -m * 0.6f}, {m * 0.45f, m * 0.2f}, 14);
            _rig.SetOutline(3);
            break;
        }
        case Mouth::Open:
            _rig.Ellipse("mouth", "mouth", 22, {MOUTH_DARK}, {0, -m * 0.2f}, {m * 0.7f, m * 0.95f}, 24);
            _rig.SetOutline(0);
            _rig.Ellipse("mouth_tongue", "mouth", 23, {TONGUE}, {0, -m * 0.8f}, {m * 0.45f, m * 0.28f}, 16);
            _rig.SetOutline(3);
            break;
        case Mouth::Blow:
            _rig.Ellipse("mouth", "mouth", 22, {MOUTH_DARK}, {0, 0}, {m * 0.42f, m * 0.38f}, 16);
            break;
        case Mouth::Pucker:
            _rig.Ellipse("mouth", "mouth", 22, {MOUTH_DARK}, {0, 0}, {m * 0.3f, m * 0.34f}, 14);
            break;
    }

    // The hair bone is made only when there is hair, so the motion methods test for the same
    // condition before they key it. It sits slightly below the top of the head or body so that the
    // shapes overlap the crown.
    if (_look.hair != Hair::None) {
        if (_look.skin)
            BuildHair("head", {0, _look.headRadius * 1.9f}, _look.headRadius * 2);
        else
            BuildHair("body", {0, BodyHeight() - 4}, _look.shape == BodyShape::Tall ? BodyWidth() : BodyWidth() * 0.8f);
    }
}

// Shapes are placed relative to the top of the head or body, with y = 0 near the crown and mostly
// sized from the width there. Layer 26 covers the face, while a lower layer tucks a part behind:
// ears use 9, under the body's 10, so only what sticks out past it shows.
void Figure::BuildHair(const std::string& parent, Vector2 top, float width) {
    _rig.Bone("hair", parent, top);
    Paint hair{_look.hairColor};
    const float w = width;
    switch (_look.hair) {
        case Hair::None:
            break;
        case Hair::Spikes: {
            std::vector<Vector2> pts = {{-w * 0.42f, -8}};
            const int n = 5;
            for (int i = 0; i < n; ++i) {
                float x0 = -w * 0.42f + w * 0.84f * float(i) / n;
                float x1 = -w * 0.42f + w * 0.84f * float(i + 1) / n;
                // The remainder varies the heights without random numbers, so a figure looks the
                // same each time it is built: the five tips are 30, 40, 50, 30 and 40 high.
                float h = 30 + 10 * float((i * 7) % 3);
                pts.push_back({(x0 + x1) * 0.5f + 3, h});
                // Valleys between spikes stop at 4, but the last point drops to -8, level with the
                // first, which closes the shape along a flat base.
                pts.push_back({x1, i == n - 1 ? -8.0f : 4.0f});
            }
            _rig.Polygon("hair", "hair", 26, hair, pts);
            break;
        }
        case Hair::Tuft:
            for (int i = -1; i <= 1; ++i)
                _rig.Polygon("hair", "hair", 26, hair,
                             EllipsePoints({float(i) * 9, 14}, {6, 17}, float(-i) * 28, 16));
            break;
        case Hair::Antennae:
            for (int i = 0; i < 2; ++i) {
                float sign = i == 0 ? -1.0f : 1.0f;
                std::string b = i == 0 ? "antennaL" : "antennaR";
                // Each antenna has its own bone, leaning 18 degrees outwards, so that the motion
                // methods can swing the two in opposite directions on top of the hair's own sway.
                _rig.Bone(b, "hair", {sign * w * 0.18f, -6}, -sign * 18);
                _rig.Stick(b, b, 25, {Shade(_look.body, 0.8f)}, {0, 0}, {0, 40}, 6);
                _rig.Ellipse(b + "_ball", b, 26, {_look.hairColor}, {0, 44}, {9, 9}, 18);
            }
            break;
        case Hair::Leaf:
            _rig.Polygon("hair", "hair", 26, hair, LeafPoints({-4, 0}, 34, 14, 120));
            _rig.Polygon("hair", "hair", 26, {Shade(_look.hairColor, 1.2f)}, LeafPoints({4, 0}, 30, 12, 55));
            _rig.SetOutline(0);
            _rig.Stick("hair_vein", "hair", 27, {Shade(_look.hairColor, 0.7f)}, {-4, 0}, {-17, 22}, 2);
            _rig.SetOutline(3);
            break;
        case Hair::Bow: {
            _rig.Polygon("hair", "hair", 26, hair, {{0, 2}, {-26, 16}, {-22, -12}});
            _rig.Polygon("hair", "hair", 26, hair, {{0, 2}, {26, 16}, {22, -12}});
            _rig.Ellipse("hair_knot", "hair", 27, {Shade(_look.hairColor, 0.85f)}, {0, 2}, {7, 7}, 14);
            break;
        }
        case Hair::TopHat:
            _rig.Rect("hair_brim", "hair", 26, hair, {0, 0}, {w * 0.75f, 8}, 4);
            _rig.Rect("hair", "hair", 26, hair, {0, 28}, {w * 0.48f, 52}, 4);
            _rig.Rect("hair_band", "hair", 27, {0xe63946}, {0, 10}, {w * 0.48f, 9}, 0);
            break;
        case Hair::Cap:
            _rig.Polygon("hair", "hair", 26, hair, EllipsePoints({0, -10}, {w * 0.52f, w * 0.36f}, 0, 24, 0, 180));
            _rig.Rect("hair_brim", "hair", 26, hair, {w * 0.35f, -9}, {w * 0.5f, 8}, 4);
            _rig.Ellipse("hair_button", "hair", 27, {Shade(_look.hairColor, 0.8f)}, {0, w * 0.36f - 10}, {5, 4}, 12);
            break;
        case Hair::Bun:
            _rig.Polygon("hair", "hair", 25, hair, EllipsePoints({0, -18}, {w * 0.54f, w * 0.34f}, 0, 24, 0, 180));
            _rig.Ellipse("hair_bun", "hair", 26, hair, {0, 14}, {20, 17}, 24);
            _rig.Ellipse("hair_flower", "hair", 27, {0xffd23f}, {16, 6}, {7, 7}, 14);
            break;
        case Hair::Curls:
            for (int i = 0; i < 5; ++i)
                _rig.Ellipse("hair", "hair", 26, hair, {-w * 0.36f + w * 0.18f * float(i), float((i % 2) * 6)}, {12, 12},
                             18);
            break;
        case Hair::Horns:
            for (int i = 0; i < 2; ++i) {
                float sign = i == 0 ? -1.0f : 1.0f;
                _rig.Polygon("hair", "hair", 24, hair,
                             {{sign * w * 0.22f - 9, -10}, {sign * w * 0.22f + 9, -10}, {sign * w * 0.3f, 24}});
            }
            break;
        case Hair::Ears:
            for (int i = 0; i < 2; ++i) {
                float sign = i == 0 ? -1.0f : 1.0f;
                _rig.Ellipse("hair", "hair", 9, {_look.body}, {sign * w * 0.36f, -8}, {17, 17}, 24);
                _rig.SetOutline(0);
                _rig.Ellipse("hair_inner", "hair", 9, {_look.hairColor}, {sign * w * 0.36f, -8}, {9, 9}, 18);
                _rig.SetOutline(3);
            }
            break;
        case Hair::Beret:
            _rig.Polygon("hair", "hair", 26, hair, EllipsePoints({4, -2}, {w * 0.5f, 16}, -8, 28, 0, 360));
            _rig.Stick("hair_stalk", "hair", 26, hair, {4, 12}, {8, 22}, 5);
            break;
        case Hair::Curl:
            _rig.Polygon("hair", "hair", 26, hair, SpiralPoints({2, 18}, 5, 19, 6, 1.0f, 30));
            break;
        case Hair::Crown: {
            std::vector<Vector2> pts = {{-w * 0.3f, -6}, {w * 0.3f, -6}, {w * 0.34f, 26}, {w * 0.17f, 12},
                                        {0, 30},        {-w * 0.17f, 12}, {-w * 0.34f, 26}};
            _rig.Polygon("hair", "hair", 26, hair, pts);
            _rig.SetOutline(0);
            for (int i = -1; i <= 1; ++i)
                _rig.Ellipse("hair_gem", "hair", 27, {i == 0 ? 0x4fb3f6u : 0x3dbe4au}, {float(i) * w * 0.17f, 4}, {4, 4}, 10);
            _rig.SetOutline(3);
            break;
        }
        case Hair::Beanie:
            _rig.Polygon("hair", "hair", 26, hair, EllipsePoints({0, -12}, {w * 0.55f, w * 0.42f}, 0, 24, 0, 180));
            // The rim spans -16 to -4 and so hides the flat lower edge of the dome at -12.
            _rig.Rect("hair_rim", "hair", 27, {Shade(_look.hairColor, 0.8f)}, {0, -10}, {w * 1.12f, 12}, 6);
            _rig.Ellipse("hair_pompom", "hair", 27, {0xffffff}, {0, w * 0.42f - 8}, {11, 11}, 18);
            break;
        case Hair::Crest:
            for (int i = -1; i <= 1; ++i)
                _rig.Polygon("hair", "hair", 26, {i == 0 ? _look.hairColor : Shade(_look.hairColor, 1.15f)},
                             LeafPoints({float(i) * 6, -6}, i == 0 ? 44.0f : 34.0f, 15, 90 - float(i) * 30));
            break;
        case Hair::Slick:
            _rig.Polygon("hair", "hair", 26, hair,
                         EllipsePoints({0, -w * 0.3f}, {w * 0.52f, w * 0.42f}, 0, 24, 20, 180));
            break;
    }
}

// Turns a body-space hand target into three joint angles with the law of cosines. The upper angle
// is measured in body space, the forearm's from the upper arm and the hand's from the forearm,
// because each bone inherits its parent's rotation. previousUpper picks which full turn the upper
// angle is given in.
Figure::ArmAngles Figure::Solve(Side side, Vector2 target, float handAngle, float previousUpper) const {
    const float l1 = _look.upperArm, l2 = _look.foreArm;
    Vector2 s = Shoulder(side);
    Vector2 d = target - s;
    // Keeps the triangle solvable: with arms of 38 and 36, the distance is held between 3 and
    // about 73.9. A target beyond that leaves the arm almost straight and pointing at it, with the
    // hand short of the target.
    float dist = std::clamp(d.Length(), std::fabs(l1 - l2) + 1, (l1 + l2) * 0.999f);
    float base = std::atan2(d.y, d.x);
    // The angle at the shoulder between the upper arm and the line to the hand. For lengths 38 and
    // 36 and a distance of 50 it is acos(2648 / 3800), about 46 degrees. The clamp keeps rounding
    // from taking the value out of the range of acos, which would give NaN.
    float a = std::acos(std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1.0f, 1.0f));
    float sign = side == Side::Left ? -1.0f : 1.0f;
    float best = 0, bestScore = -1e9f;
    // The elbow can bend to either side of the shoulder-hand line, and both positions reach the
    // hand. The score prefers the one further out on the arm's own side and lower down; on a tie
    // the first is kept.
    for (float c : {base + a, base - a}) {
        Vector2 e = s + Vector2{std::cos(c), std::sin(c)} * l1;
        float score = sign * e.x - 0.6f * e.y;  // elbows out and down
        if (score > bestScore) bestScore = score, best = c;
    }
    Vector2 elbow = s + Vector2{std::cos(best), std::sin(best)} * l1;
    Vector2 toHand = s + d.Normalized() * dist - elbow;
    float upper = best * RAD2DEG;
    // Takes the equivalent angle nearest to the previous one, so that interpolated keys do not
    // spin the arm round. After 170, a raw -175 becomes 185: a move of 15 degrees instead of 345.
    upper = previousUpper + Wrap180(upper - previousUpper);
    float fore = Wrap180(std::atan2(toHand.y, toHand.x) * RAD2DEG - upper);
    // NaN means no wish for the hand, which then stays in line with the forearm.
    float hand = std::isnan(handAngle) ? 0 : Wrap180(handAngle - upper - fore);
    return {upper, fore, hand};
}

// Solves both rest poses, stores them for ArmKeys and builds the bone chain from them. The
// shoulder bone gets no angle of its own, so IdleMotion can swing the whole arm from there without
// touching the joints that ArmKeys drives.
void Figure::BuildArms(Reach left, Reach right, int layerLeft, int layerRight) {
    uint32_t armColor = Shade(_look.skin ? _look.skin : _look.body, 0.92f);
    uint32_t handColor = _look.skin ? _look.skin : Shade(_look.body, 1.3f);
    const Reach rests[2] = {left, right};
    const int layers[2] = {layerLeft, layerRight};
    for (int i = 0; i < 2; ++i) {
        Side side = i == 0 ? Side::Left : Side::Right;
        std::string sfx = Suffix(side);
        // The starting angle for Solve, not a sign: 180 points the left arm left, 0 the right arm
        // right. Upper angles are thus chosen within half a turn of the outward direction.
        float sign = side == Side::Left ? 180.0f : 0.0f;
        _rest[i] = Solve(side, rests[i].hand, rests[i].handAngle, sign);
        _restHandKey[i] = !std::isnan(rests[i].handAngle);
        _rig.Bone("shoulder" + sfx, "body", Shoulder(side));
        _rig.Bone("upper" + sfx, "shoulder" + sfx, {0, 0}, _rest[i].upper);
        _rig.Bone("fore" + sfx, "upper" + sfx, {_look.upperArm, 0}, _rest[i].fore);
        _rig.Bone("hand" + sfx, "fore" + sfx, {_look.foreArm, 0}, _rest[i].hand);
        // With a skin colour, the upper arm is a sleeve in the body colour and the forearm is
        // bare; otherwise both segments share one shade.
        uint32_t sleeve = _look.skin ? _look.body : armColor;
        _rig.Stick("upper" + sfx, "upper" + sfx, layers[i], {sleeve}, {0, 0}, {_look.upperArm, 0}, _look.armWidth + 2);
        _rig.Stick("fore" + sfx, "fore" + sfx, layers[i], {armColor}, {0, 0}, {_look.foreArm, 0}, _look.armWidth);
        _rig.Ellipse("hand" + sfx, "hand" + sfx, layers[i] + 1, {handColor}, {2, 0},
                     {_look.armWidth * 0.72f + 2, _look.armWidth * 0.72f + 2}, 20);
    }
}

// Writes keys as offsets from the rest pose, so a target equal to the rest target gives zero. Keys
// must be in time order, because each one is solved from the angle of the one before.
void Figure::ArmKeys(AnimationBuilder& anim, Side side, const std::vector<Reach>& keys) {
    int i = side == Side::Left ? 0 : 1;
    std::string sfx = Suffix(side);
    std::vector<Key> upper, fore, hand;
    // The hand is keyed only if every target gives an angle. A single NaN drops the whole hand
    // timeline, and the hand keeps its rest angle to the forearm.
    bool withHand = std::all_of(keys.begin(), keys.end(), [](const Reach& r) { return !std::isnan(r.handAngle); });
    float previous = _rest[i].upper;
    for (const Reach& r : keys) {
        ArmAngles a = Solve(side, r.hand, r.handAngle, previous);
        previous = a.upper;
        // Left unwrapped on purpose, unlike the other two joints: the angle was already carried on
        // from the previous key, and wrapping it here could bring back a jump of a full turn.
        upper.push_back({r.time, {a.upper - _rest[i].upper, 0}, r.curve});
        fore.push_back({r.time, {Wrap180(a.fore - _rest[i].fore), 0}, r.curve});
        hand.push_back({r.time, {Wrap180(a.hand - _rest[i].hand), 0}, r.curve});
    }
    anim.Rotate("upper" + sfx, upper).Rotate("fore" + sfx, fore);
    if (withHand) anim.Rotate("hand" + sfx, hand);
}

static bool Skipped(const std::vector<std::string>& skip, const std::string& bone) {
    return std::find(skip.begin(), skip.end(), bone) != skip.end();
}

// Every timeline starts and ends on the same value, so the loop has no visible seam. Times are
// fractions of the duration, apart from the blink, which keeps its real speed.
void Figure::IdleMotion(AnimationBuilder& anim, const std::vector<std::string>& skip) {
    const float d = anim.Duration();
    if (!Skipped(skip, "body"))
        anim.Scale("body", {{0, {1, 1}}, {d * 0.5f, {0.975f, 1.035f}}, {d, {1, 1}}});
    const float blink = d * 0.72f;
    // The first two keys hold the eyes open until the blink, then they close in 0.07 s and reopen
    // in 0.09 s. The blink ends 0.16 s after 0.72 of the loop, so the duration must be above about
    // 0.58 s for the keys to stay in order.
    anim.Scale("eyes", {{0, {1, 1}, Curve::Linear},
                        {blink, {1, 1}, Curve::Linear},
                        {blink + 0.07f, {1, 0.1f}, Curve::Linear},
                        {blink + 0.16f, {1, 1}, Curve::Linear},
                        {d, {1, 1}, Curve::Linear}});
    if (_look.hair != Hair::None && !Skipped(skip, "hair"))
        anim.Rotate("hair", {{0, {0, 0}}, {d * 0.25f, {4, 0}}, {d * 0.75f, {-4, 0}}, {d, {0, 0}}});
    if (_look.hair == Hair::Antennae) {
        anim.Rotate("antennaL", {{0, {0, 0}}, {d * 0.5f, {8, 0}}, {d, {0, 0}}});
        anim.Rotate("antennaR", {{0, {0, 0}}, {d * 0.5f, {-8, 0}}, {d, {0, 0}}});
    }
    // These bones come from BuildArms, so the arms must exist unless both shoulders are in the
    // skip list.
    for (Side side : {Side::Left, Side::Right}) {
        std::string b = std::string("shoulder") + Suffix(side);
        float sign = side == Side::Left ? 1.0f : -1.0f;
        if (!Skipped(skip, b)) anim.Rotate(b, {{0, {0, 0}}, {d * 0.5f, {sign * 4, 0}}, {d, {0, 0}}});
    }
    if (_look.skin && !Skipped(skip, "head"))
        anim.Rotate("head", {{0, {0, 0}}, {d * 0.3f, {3, 0}}, {d * 0.8f, {-2, 0}}, {d, {0, 0}}});
}

// Places keys by beat rather than by fraction of the loop: on the beat the hips are lowest and the
// body is squashed, and half a beat later both are back at rest.
void Figure::PlayingMotion(AnimationBuilder& anim, const std::vector<std::string>& skip, float bounce) {
    const float d = anim.Duration();
    const int beats = int(std::lround(d / BEAT));
    // Sway, hair and head change sides on each beat, so only an even count ends on the side it
    // began. A loop of 3 s has 6 beats and passes; 1.5 s has 3 and throws.
    if (beats % 2 != 0) throw std::logic_error(_look.name + ": a playing loop needs an even number of beats");
    std::vector<Key> hips, body, sway, foot, hair, head;
    for (int b = 0; b <= beats; ++b) {
        float t = float(b) * BEAT;
        float alt = b % 2 == 0 ? -1.0f : 1.0f;
        hips.push_back({t, {0, -bounce}});
        body.push_back({t, {1.03f, 0.965f}});
        sway.push_back({t, {alt * 2.5f, 0}});
        foot.push_back({t, {0, 0}});
        hair.push_back({t, {alt * 6, 0}});
        head.push_back({t, {alt * 5, 0}});
        // The last beat only closes the loop, so nothing is keyed after it.
        if (b < beats) {
            hips.push_back({t + BEAT * 0.5f, {0, 0}});
            body.push_back({t + BEAT * 0.5f, {1, 1}});
            // The foot is raised until 0.7 of the beat and drops in the remaining 0.15 s, so the
            // tap lands on the beat.
            foot.push_back({t + BEAT * 0.7f, {16, 0}});
        }
    }
    if (!Skipped(skip, "hips")) anim.Translate("hips", hips).Rotate("hips", sway);
    if (!Skipped(skip, "body")) anim.Scale("body", body);
    if (!Skipped(skip, "footR")) anim.Rotate("footR", foot);
    if (_look.hair != Hair::None && !Skipped(skip, "hair")) anim.Rotate("hair", hair);
    if (_look.hair == Hair::Antennae) {
        anim.RotateSwing("antennaL", -10, 10, BEAT);
        anim.RotateSwing("antennaR", 10, -10, BEAT);
    }
    if (_look.skin && !Skipped(skip, "head")) anim.Rotate("head", head);
    const float blink = d * 0.6f;
    anim.Scale("eyes", {{0, {1, 1}, Curve::Linear},
                        {blink, {1, 1}, Curve::Linear},
                        {blink + 0.07f, {1, 0.1f}, Curve::Linear},
                        {blink + 0.16f, {1, 1}, Curve::Linear},
                        {d, {1, 1}, Curve::Linear}});
}

}  // namespace bs::rigs
