#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace bs::rigs {

// 0xRRGGBB plus alpha.
struct Paint {
    uint32_t rgb = 0xffffff;
    float alpha = 1;
};

// Darker (f < 1) or lighter (f > 1, towards white) version of a colour.
uint32_t Shade(uint32_t rgb, float f);
uint32_t Mix(uint32_t a, uint32_t b, float t);

enum class Curve { Linear, Stepped, Smooth };

struct Key {
    float time;
    Vector2 value;
    Curve curve = Curve::Smooth;
};

// One animation being written: timelines keyed by bone and property.
class AnimationBuilder {
public:
    AnimationBuilder(std::string name, float duration, bool loop) : _name(std::move(name)), _duration(duration), _loop(loop) {}

    AnimationBuilder& Rotate(const std::string& bone, std::vector<Key> keys);
    AnimationBuilder& Translate(const std::string& bone, std::vector<Key> keys);
    AnimationBuilder& Scale(const std::string& bone, std::vector<Key> keys);
    // Keys at every `period` seconds alternating between a and b, from 0 to the duration.
    AnimationBuilder& RotateSwing(const std::string& bone, float a, float b, float period, float phase = 0);
    bool Has(const std::string& bone, const std::string& property) const;

    float Duration() const { return _duration; }
    nlohmann::ordered_json ToJson() const;

private:
    AnimationBuilder& Add(const std::string& bone, const char* property, std::vector<Key> keys);
    struct Timeline {
        std::string bone;
        std::string property;
        std::vector<Key> keys;
    };
    std::string _name;
    float _duration;
    bool _loop;
    std::vector<Timeline> _timelines;
};

struct BoneInfo {
    std::string parent;
    Vector2 position;
    float rotation = 0;
};

// Writes one rig file. Slot layers are doubled on output so that each part's outline (layer * 2 - 1)
// sits just under its own fill and over everything on lower layers.
class RigBuilder {
public:
    explicit RigBuilder(std::string name);

    void Bone(const std::string& name, const std::string& parent, Vector2 position, float rotation = 0,
              Vector2 scale = {1, 1});
    const BoneInfo& GetBone(const std::string& name) const;
    // Setup-pose position of a bone's point in the space of `ancestor` (rotations included).
    Vector2 PointIn(const std::string& bone, Vector2 local, const std::string& ancestor) const;

    // Outline width (0 for none) for the following shapes.
    void SetOutline(float width) { _outline = width; }
    float Outline() const { return _outline; }
    // One colour for every outline (0: a darker shade of each fill).
    void SetLineColor(uint32_t rgb) { _lineColor = rgb; }

    void Rect(const std::string& slot, const std::string& bone, int layer, Paint paint, Vector2 center, Vector2 size,
              float radius = 0);
    void Ellipse(const std::string& slot, const std::string& bone, int layer, Paint paint, Vector2 center,
                 Vector2 radii, int segments = 0);
    void Polygon(const std::string& slot, const std::string& bone, int layer, Paint paint,
                 const std::vector<Vector2>& points);
    // A capsule from a to b (bone space).
    void Stick(const std::string& slot, const std::string& bone, int layer, Paint paint, Vector2 a, Vector2 b,
               float width);
    // An arc-shaped band (smile, bell rim, tube bend): centre, radii, angles in degrees.
    void Arc(const std::string& slot, const std::string& bone, int layer, Paint paint, Vector2 center, float radius,
             float thickness, float fromDeg, float toDeg, int segments = 16);

    AnimationBuilder& Animation(const std::string& name, float duration, bool loop = true);

    nlohmann::ordered_json ToJson() const;
    const std::string& Name() const { return _name; }

private:
    void AddSlot(const std::string& slot, const std::string& bone, int order, Paint paint, nlohmann::ordered_json shape);
    std::string UniqueSlot(const std::string& name);
    bool Lined(Paint p) const;
    Paint LineColor(Paint p) const;

    std::string _name;
    float _outline = 3;
    uint32_t _lineColor = 0;
    std::vector<std::string> _boneOrder;
    std::map<std::string, BoneInfo> _bones;
    nlohmann::ordered_json _bonesJson = nlohmann::ordered_json::array();
    nlohmann::ordered_json _slotsJson = nlohmann::ordered_json::array();
    std::map<std::string, int> _slotNames;
    std::deque<AnimationBuilder> _animations;
};

// Round to 1/100: the files stay short and byte-identical from run to run.
double R2(double v);
// R2 as a JSON number, whole numbers without a fraction.
nlohmann::ordered_json Num(double v);
// The rig file text: one line per bone, slot and timeline.
std::string FormatRig(const nlohmann::ordered_json& rig);

}  // namespace bs::rigs
