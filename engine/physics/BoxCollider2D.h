#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace bs {

class Rigidbody2D;
struct ColliderRecord;

// A box in its node's plane, in the node's local units (UI units under a canvas), centred on
// `offset`. The physics world keeps it on its node's body: the box follows the node's world
// position, rotation and scale, read before every step and every query. A node without an enabled
// Rigidbody2D is a static body. A disabled collider (or one on an inactive node) is out of the world.
class BoxCollider2D : public Component {
public:
    Vector2 Size() const { return _size; }
    void SetSize(Vector2 size);
    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    // Triggers take part in no contacts and raise no collision-begin; they still answer queries.
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);

    // Takes size and offset from the node's rect, so the box matches what the node draws.
    void FitToRect();

    // The rigidbody moving this collider's body, or nullptr for a static one.
    Rigidbody2D* AttachedRigidbody() const;
    // In the world now (enabled, active, and not destroyed).
    bool IsSimulated() const { return _record != nullptr; }
    // False while the node's scale squashes the box below the smallest size the solver can hold.
    bool HasShape() const;

    void OnEnable() override;
    void OnDisable() override;
    ~BoxCollider2D() override;

    void CheckSceneData(std::vector<std::string>& problems) const override;

    static void Describe(ComponentTypeBuilder<BoxCollider2D>& t);

private:
    friend class PhysicsWorld;
    void MarkShapeDirty();

    Vector2 _size{1, 1};
    Vector2 _offset{};
    bool _isTrigger = false;
    ColliderRecord* _record = nullptr;
};

}  // namespace bs
