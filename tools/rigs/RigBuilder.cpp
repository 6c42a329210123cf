/*
 * Collects bones, drawn slots and animations and turns them into JSON text. Shapes end in AddSlot,
 * sticks and arcs by way of Polygon, and an opaque shape first adds a larger copy behind itself as
 * its outline. A bone has to be declared before its children and before slots that use it; a
 * breach throws logic_error, as a repeated bone or timeline does. Coordinates and times go through
 * Num, so they carry two decimals at most. ToJson gathers the parts in the order they were added
 * and FormatRig lays them out in lines.
 */
#include "tools/rigs/RigBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace bs::rigs {

using Json = nlohmann::ordered_json;

// Rounds to two decimals. -0.004 would round to negative zero, which compares equal to 0 and is
// replaced by plain 0.
double R2(double v) {
    double r = std::round(v * 100) / 100;
    return r == 0 ? 0 : r;  // no "-0"
}

// Whole values become integers, so 24.0 is written as 24. The size limit keeps the cast in range;
// infinity and NaN fail the tests and stay floating.
nlohmann::ordered_json Num(double v) {
    double r = R2(v);
    if (r == std::floor(r) && std::fabs(r) < 1e9) return int64_t(r);
    return r;
}

// Blends each channel alone, giving a at t = 0 and b at t = 1; the clamp stops a t outside that
// range from spilling into the neighbouring channel.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        float ca = float((a >> shift) & 0xff), cb = float((b >> shift) & 0xff);
        out |= uint32_t(std::lround(std::clamp(ca + (cb - ca) * t, 0.0f, 255.0f))) << shift;
    }
    return out;
}

// 1 leaves the colour as it is, 0 gives black and 2 white: 0x9a4e2a at 1.2 moves a fifth of the
// way to white, 0xae7155.
uint32_t Shade(uint32_t rgb, float f) { return f <= 1 ? Mix(0x000000, rgb, f) : Mix(rgb, 0xffffff, f - 1); }

namespace {

Json ColorJson(Paint p) {
    char buf[16];
    if (p.alpha >= 1)
        std::snprintf(buf, sizeof buf, "#%06x", p.rgb & 0xffffff);
    else
        std::snprintf(buf, sizeof buf, "#%06x%02x", p.rgb & 0xffffff, unsigned(std::lround(p.alpha * 255)));
    return buf;
}

Json PointsJson(const std::vector<Vector2>& pts) {
    Json a = Json::array();
    for (Vector2 p : pts) {
        a.push_back(Num(p.x));
        a.push_back(Num(p.y));
    }
    return a;
}

float SignedArea(const std::vector<Vector2>& p) {
    float area = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) area += p[j].x * p[i].y - p[i].x * p[j].y;
    return area * 0.5f;
}

// The outline grown by d along each corner's bisector (mitres capped so spikes stay short).
std::vector<Vector2> Grow(const std::vector<Vector2>& p, float d) {
    size_t n = p.size();
    // The sign turns the edge normals below outward for either winding, so a shape's points may
    // run in either direction.
    float s = SignedArea(p) > 0 ? 1.0f : -1.0f;
    std::vector<Vector2> out(n);
    for (size_t i = 0; i < n; ++i) {
        Vector2 e1 = (p[i] - p[(i + n - 1) % n]).Normalized(), e2 = (p[(i + 1) % n] - p[i]).Normalized();
        Vector2 n1{e1.y * s, -e1.x * s}, n2{e2.y * s, -e2.x * s};
        Vector2 m = (n1 + n2).Normalized();
        float cosHalf = Vector2::Dot(m, n1);
        // Dividing by the half-angle's cosine holds both edges d away: a square corner with d = 3
        // moves 3 / 0.707 = 4.24. At 0.4 the factor reaches 2.5 and stays there, so the cap sets
        // in without a jump.
        float len = cosHalf > 0.4f ? d / cosHalf : d * 2.5f;
        out[i] = p[i] + m * len;
    }
    return out;
}

// Makes two half circles of nine points each, joined by the straight sides. The ends lie half a
// width beyond a and b, so a stick is longer than its two points say.
std::vector<Vector2> CapsulePoints(Vector2 a, Vector2 b, float width) {
    Vector2 dir = (b - a).Normalized();
    if (dir.SqrLength() == 0) dir = {1, 0};
    float base = std::atan2(dir.y, dir.x);
    float r = width * 0.5f;
    std::vector<Vector2> pts;
    const int SEG = 8;
    for (int i = 0; i <= SEG; ++i) {  // around b from the right side to the left side
        float t = base - PI / 2 + PI * float(i) / SEG;
        pts.push_back(b + Vector2{std::cos(t), std::sin(t)} * r);
    }
    for (int i = 0; i <= SEG; ++i) {
        float t = base + PI / 2 + PI * float(i) / SEG;
        pts.push_back(a + Vector2{std::cos(t), std::sin(t)} * r);
    }
    return pts;
}

}  // namespace

// --- animations ---

AnimationBuilder& AnimationBuilder::Add(const std::string& bone, const char* property, std::vector<Key> keys) {
    // One timeline per bone and property, so the keys of a motion have to be gathered into one
    // list before the call.
    if (Has(bone, property)) throw std::logic_error(_name + ": a second " + property + " timeline for " + bone);
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    _timelines.push_back({bone, property, std::move(keys)});
    return *this;
}

AnimationBuilder& AnimationBuilder::Rotate(const std::string& bone, std::vector<Key> keys) {
    return Add(bone, "rotate", std::move(keys));
}
AnimationBuilder& AnimationBuilder::Translate(const std::string& bone, std::vector<Key> keys) {
    return Add(bone, "translate", std::move(keys));
}
AnimationBuilder& AnimationBuilder::Scale(const std::string& bone, std::vector<Key> keys) {
    return Add(bone, "scale", std::move(keys));
}

// Alternates a and b once per period, both ends included: 2 s at 0.5 gives five keys a, b, a, b,
// a. An odd number of periods ends on b. phase is cut to a whole number, and 1 starts on b.
AnimationBuilder& AnimationBuilder::RotateSwing(const std::string& bone, float a, float b, float period, float phase) {
    std::vector<Key> keys;
    int steps = int(std::lround(_duration / period));
    for (int i = 0; i <= steps; ++i) keys.push_back({period * float(i), {((i + int(phase)) % 2 == 0) ? a : b, 0}});
    return Rotate(bone, keys);
}

bool AnimationBuilder::Has(const std::string& bone, const std::string& property) const {
    return std::any_of(_timelines.begin(), _timelines.end(),
                       [&](const Timeline& t) { return t.bone == bone && t.property == property; });
}

Json AnimationBuilder::ToJson() const {
    Json a;
    a["name"] = _name;
    a["duration"] = Num(_duration);
    a["loop"] = _loop;
    Json timelines = Json::array();
    for (const Timeline& t : _timelines) {
        Json tj;
        tj["bone"] = t.bone;
        tj["property"] = t.property;
        Json keys = Json::array();
        for (const Key& k : t.keys) {
            Json kj;
            kj["time"] = Num(k.time);
            // A rotation uses only the x of its value and is written as one number; the other
            // properties keep the pair.
            if (t.property == "rotate")
                kj["value"] = Num(k.value.x);
            else
                kj["value"] = Json::array({Num(k.value.x), Num(k.value.y)});
            if (k.curve != Curve::Linear) kj["curve"] = k.curve == Curve::Stepped ? "stepped" : "smooth";
            keys.push_back(kj);
        }
        tj["keys"] = keys;
        timelines.push_back(tj);
    }
    a["timelines"] = timelines;
    return a;
}

// --- rig ---

RigBuilder::RigBuilder(std::string name) : _name(std::move(name)) {}

void RigBuilder::Bone(const std::string& name, const std::string& parent, Vector2 position, float rotation,
                      Vector2 scale) {
    if (_bones.count(name)) throw std::logic_error(_name + ": a second bone " + name);
    if (!parent.empty() && !_bones.count(parent)) throw std::logic_error(_name + ": bone " + name + " before " + parent);
    // Scale isn't kept here, only in the JSON, so PointIn doesn't take it into account.
    _bones[name] = {parent, position, rotation};
    Json b;
    b["name"] = name;
    b["parent"] = parent.empty() ? Json(nullptr) : Json(parent);
    b["x"] = Num(position.x);
    b["y"] = Num(position.y);
    if (rotation != 0) b["rotation"] = Num(rotation);
    if (scale.x != 1) b["scaleX"] = Num(scale.x);
    if (scale.y != 1) b["scaleY"] = Num(scale.y);
    _bonesJson.push_back(b);
}

const BoneInfo& RigBuilder::GetBone(const std::string& name) const {
    auto it = _bones.find(name);
    if (it == _bones.end()) throw std::logic_error(_name + ": no bone " + name);
    return it->second;
}

// Climbs from bone to ancestor, turning the point by each bone's rotation and then adding its
// position. (10, 0) in a bone at (5, 5) turned 90 degrees is (5, 15) in its parent. An empty
// ancestor climbs past the root; one that isn't on the way throws.
Vector2 RigBuilder::PointIn(const std::string& bone, Vector2 local, const std::string& ancestor) const {
    Vector2 p = local;
    for (std::string at = bone; at != ancestor;) {
        const BoneInfo& b = GetBone(at);
        float r = b.rotation * DEG2RAD;
        p = Vector2{p.x * std::cos(r) - p.y * std::sin(r), p.x * std::sin(r) + p.y * std::cos(r)} + b.position;
        if (b.parent.empty() && !ancestor.empty()) throw std::logic_error(_name + ": " + ancestor + " is not above " + bone);
        at = b.parent;
    }
    return p;
}

// See-through parts (cheeks, shines) have no outline.
bool RigBuilder::Lined(Paint p) const { return _outline > 0 && p.alpha >= 1; }
// A line colour of 0 counts as not set and gives the fill at half brightness.
Paint RigBuilder::LineColor(Paint p) const { return {_lineColor ? _lineColor : Shade(p.rgb, 0.5f), 1}; }

// The first use keeps the name and later ones are numbered from 2: bar, bar_2, bar_3. Callers can
// thus reuse a name in a loop.
std::string RigBuilder::UniqueSlot(const std::string& name) {
    int& n = _slotNames[name];
    return n++ == 0 ? name : name + "_" + std::to_string(n);
}

void RigBuilder::AddSlot(const std::string& slot, const std::string& bone, int order, Paint paint, Json shape) {
    GetBone(bone);
    Json s;
    s["name"] = UniqueSlot(slot);
    s["bone"] = bone;
    s["order"] = order;
    s["color"] = ColorJson(paint);
    s["shape"] = std::move(shape);
    _slotsJson.push_back(std::move(s));
}

void RigBuilder::Rect(const std::string& slot, const std::string& bone, int layer, Paint paint, Vector2 center,
                      Vector2 size, float radius) {
    auto shape = [&](float grow) {
        Json j;
        j["type"] = "rect";
        j["x"] = Num(center.x);
        j["y"] = Num(center.y);
        j["w"] = Num(size.x + 2 * grow);
        j["h"] = Num(size.y + 2 * grow);
        // The line's corner radius grows with its sides, so the rim keeps one width around the
        // bend.
        if (radius > 0 || grow > 0) j["radius"] = Num(radius + grow);
        return j;
    };
    // Each layer takes two orders, line below fill: layer 30 uses 59 and 60, above layer 29's 58.
    // The fill covers the larger line shape and leaves only its rim showing.
    if (Lined(paint)) AddSlot(slot + "_line", bone, layer * 2 - 1, LineColor(paint), shape(_outline));
    AddSlot(slot, bone, layer * 2, paint, shape(0));
}

void RigBuilder::Ellipse(const std::string& slot, const std::string& bone, int layer, Paint paint, Vector2 center,
                         Vector2 radii, int segments) {
    auto shape = [&](float grow) {
        Json j;
        j["type"] = "ellipse";
        j["x"] = Num(center.x);
        j["y"] = Num(center.y);
        j["rx"] = Num(radii.x + grow);
        j["ry"] = Num(radii.y + grow);
        // With no count given, takes 1.2 per unit of the larger radius, between 12 and 48: radius
        // 30 gives 36. The ungrown radii are used, so line and fill have the same number of sides.
        int seg = segments > 0 ? segments : std::clamp(int(std::max(radii.x, radii.y) * 1.2f), 12, 48);
        j["segments"] = seg;
        return j;
    };
    if (Lined(paint)) AddSlot(slot + "_line", bone, layer * 2 - 1, LineColor(paint), shape(_outline));
    AddSlot(slot, bone, layer * 2, paint, shape(0));
}

void RigBuilder::Polygon(const std::string& slot, const std::string& bone, int layer, Paint paint,
                         const std::vector<Vector2>& points) {
    auto shape = [&](const std::vector<Vector2>& pts) {
        Json j;
        j["type"] = "polygon";
        j["points"] = PointsJson(pts);
        return j;
    };
    if (Lined(paint)) AddSlot(slot + "_line", bone, layer * 2 - 1, LineColor(paint), shape(Grow(points, _outline)));
    AddSlot(slot, bone, layer * 2, paint, shape(points));
}

void RigBuilder::Stick(const std::string& slot, const std::string& bone, int layer, Paint paint, Vector2 a, Vector2 b,
                       float width) {
    Polygon(slot, bone, layer, paint, CapsulePoints(a, b, width));
}

// Builds a closed band, out along the outer radius and back along the inner one. segments is a
// divisor and must be above 0.
void RigBuilder::Arc(const std::string& slot, const std::string& bone, int layer, Paint paint, Vector2 center,
                     float radius, float thickness, float fromDeg, float toDeg, int segments) {
    std::vector<Vector2> pts;
    float ro = radius + thickness * 0.5f, ri = radius - thickness * 0.5f;
    for (int i = 0; i <= segments; ++i) {
        float t = (fromDeg + (toDeg - fromDeg) * float(i) / float(segments)) * DEG2RAD;
        pts.push_back(center + Vector2{std::cos(t), std::sin(t)} * ro);
    }
    for (int i = segments; i >= 0; --i) {
        float t = (fromDeg + (toDeg - fromDeg) * float(i) / float(segments)) * DEG2RAD;
        pts.push_back(center + Vector2{std::cos(t), std::sin(t)} * ri);
    }
    Polygon(slot, bone, layer, paint, pts);
}

AnimationBuilder& RigBuilder::Animation(const std::string& name, float duration, bool loop) {
    _animations.emplace_back(name, duration, loop);
    return _animations.back();
}

Json RigBuilder::ToJson() const {
    Json j;
    j["name"] = _name;
    j["bones"] = _bonesJson;
    j["slots"] = _slotsJson;
    Json anims = Json::array();
    for (const auto& a : _animations) anims.push_back(a.ToJson());
    j["animations"] = anims;
    return j;
}

}  // namespace bs::rigs

namespace bs::rigs {

// Puts one bone or slot on a line, and in animations one timeline, so a small change to a rig
// touches few lines.
std::string FormatRig(const Json& rig) {
    std::string out = "{\n";
    bool firstMember = true;
    for (auto it = rig.begin(); it != rig.end(); ++it) {
        out += firstMember ? "" : ",\n";
        firstMember = false;
        out += " " + Json(it.key()).dump() + ": ";
        const Json& v = it.value();
        if (!v.is_array() || v.empty()) {
            out += v.dump();
            continue;
        }
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            const Json& item = v[i];
            if (it.key() == "animations" && item.contains("timelines")) {
                // Animations: their header on one line, then one timeline per line.
                out += "  {";
                bool first = true;
                for (auto m = item.begin(); m != item.end(); ++m) {
                    // Held back so that the timelines, written below, come last whatever their
                    // place in the object.
                    if (m.key() == "timelines") continue;
                    out += (first ? "" : ", ") + Json(m.key()).dump() + ": " + m.value().dump();
                    first = false;
                }
                out += ", \"timelines\": [\n";
                const Json& timelines = item["timelines"];
                for (size_t t = 0; t < timelines.size(); ++t)
                    out += "   " + timelines[t].dump() + (t + 1 < timelines.size() ? ",\n" : "\n");
                out += "  ]}";
            } else {
                out += "  " + item.dump();
            }
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += " ]";
    }
    return out + "\n}\n";
}

}  // namespace bs::rigs
