#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace bs {

// A bone's setup pose, relative to its parent. Bones are stored parents first.
struct RigBone {
    std::string name;
    int parent = -1;  // index into the rig's bones, -1 for a root
    Vector2 position{};
    float rotation = 0;  // degrees, counter-clockwise
    Vector2 scale{1, 1};
};

enum class RigShapeType { Rect, Ellipse, Polygon, Sprite };

// A slot's shape as authored, plus its triangles in bone space, built once at load.
struct RigShape {
    RigShapeType type = RigShapeType::Rect;
    Vector2 center{};     // rect, ellipse, sprite
    Vector2 size{};       // rect and sprite: width, height; ellipse: radii
    float cornerRadius = 0;  // rect
    int segments = 0;        // ellipse
    std::vector<Vector2> points;  // polygon, as authored
    std::string image;            // sprite: asset path

    std::vector<Vector2> vertices;  // bone space
    std::vector<Vector2> uvs;       // sprite only (0..1, v down the image); empty otherwise
    std::vector<uint32_t> indices;  // triangles into vertices
};

struct RigSlot {
    std::string name;
    int bone = 0;
    int order = 0;  // draw order, higher on top; ties keep file order
    Color color{};
    RigShape shape;
};

enum class RigProperty { Rotate, Translate, Scale };
// How a key eases towards the next key.
enum class RigCurve { Linear, Stepped, Smooth };

struct RigKey {
    float time = 0;
    Vector2 value{};  // rotate: x only
    RigCurve curve = RigCurve::Linear;
};

// Keys of one bone property, sorted by time. Values are relative to the setup pose: rotate adds
// degrees, translate adds units, scale multiplies.
struct RigTimeline {
    int bone = 0;
    RigProperty property = RigProperty::Rotate;
    std::vector<RigKey> keys;
};

struct RigAnimation {
    std::string name;
    float duration = 0;
    bool loop = true;
    std::vector<RigTimeline> timelines;
};

// A loaded rig: bones, slots and animations. Immutable once built and shared by every renderer
// that shows it.
class RigData {
public:
    const std::string& Name() const { return _name; }
    // Where it was loaded from (file path or the source name given to the parser).
    const std::string& AssetPath() const { return _assetPath; }

    const std::vector<RigBone>& Bones() const { return _bones; }
    const std::vector<RigSlot>& Slots() const { return _slots; }
    // Slot indices sorted back to front.
    const std::vector<int>& DrawOrder() const { return _drawOrder; }
    const std::vector<RigAnimation>& Animations() const { return _animations; }
    int AnimationCount() const { return int(_animations.size()); }

    // Index by name, or -1.
    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    int FindAnimation(std::string_view name) const;

    // The largest vertex and index counts of one tessellation, to reserve draw buffers.
    size_t VertexCount() const { return _vertexCount; }
    size_t IndexCount() const { return _indexCount; }

private:
    friend class RigFileParser;
    std::string _name;
    std::string _assetPath;
    std::vector<RigBone> _bones;
    std::vector<RigSlot> _slots;
    std::vector<int> _drawOrder;
    std::vector<RigAnimation> _animations;
    size_t _vertexCount = 0;
    size_t _indexCount = 0;
};

using RigDataPtr = std::shared_ptr<const RigData>;

}  // namespace bs
