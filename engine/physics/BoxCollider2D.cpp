/*
 * Keeps the collider's settings and passes changes on to the physics world, which owns the record
 * behind `_record` and sets or clears that pointer. Enabling adds the collider and disabling
 * removes it. Setters only mark the record dirty, so several changes before a sync cost one
 * rebuild.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace bs {

BoxCollider2D::~BoxCollider2D() {
    // Uses Find, not Get, because Get would make a world just to leave it.
    if (_record)
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveCollider(*this);
}

void BoxCollider2D::OnEnable() { PhysicsWorld::Get().AddCollider(*this); }

void BoxCollider2D::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveCollider(*this);
}

void BoxCollider2D::MarkShapeDirty() {
    // Without a record nothing is lost: AddCollider starts each record dirty and reads the current
    // fields.
    if (_record) _record->dirty = true;
}

void BoxCollider2D::SetSize(Vector2 size) {
    if (size == _size) return;
    _size = size;
    MarkShapeDirty();
}

void BoxCollider2D::SetOffset(Vector2 offset) {
    if (offset == _offset) return;
    _offset = offset;
    MarkShapeDirty();
}

void BoxCollider2D::SetTrigger(bool trigger) {
    if (trigger == _isTrigger) return;
    _isTrigger = trigger;
    // A fresh fixture drops the old contacts, so turning solid inside another body begins a
    // collision instead of inheriting the overlap the trigger had.
    MarkShapeDirty();
}

void BoxCollider2D::FitToRect() {
    if (!GetNode()) return;
    Rect r = GetNode()->GetRect();
    SetSize(r.size());
    SetOffset(r.center());
}

Rigidbody2D* BoxCollider2D::AttachedRigidbody() const { return _record ? _record->body->rigidbody : nullptr; }

bool BoxCollider2D::HasShape() const {
    if (!_record) return false;
    // Shape changes are applied at the next sync.
    PhysicsWorld::Get().SyncTransforms();
    // Read after the sync, which may have made or destroyed the fixture.
    return _record && _record->fixture != nullptr;
}

void BoxCollider2D::CheckSceneData(std::vector<std::string>& problems) const {
    // NaN < 0 is false, so the sign test alone would let NaN through.
    if (!std::isfinite(_size.x) || !std::isfinite(_size.y) || _size.x < 0 || _size.y < 0)
        problems.push_back("BoxCollider2D size must be finite and not negative");
    if (!std::isfinite(_offset.x) || !std::isfinite(_offset.y)) problems.push_back("BoxCollider2D offset must be finite");
}

}  // namespace bs
