/*
 * Passes a rigidbody's settings, speeds and forces to its Box2D body while _record points at one.
 * Setters for settings and speeds store the value in the component before they touch the body, so
 * a value set earlier is still there when PhysicsWorld takes the rigidbody in. Settings reach the
 * body through ApplyBodySettings, while speeds and forces go straight to it.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"

namespace bs {

// Uses Find because Get would make a world for an engine that has none, and teardown must not do
// that.
Rigidbody2D::~Rigidbody2D() {
    if (_record)
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveRigidbody(*this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Get().AddRigidbody(*this); }

void Rigidbody2D::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveRigidbody(*this);
}

void Rigidbody2D::SettingsChanged() {
    if (_record) PhysicsWorld::Get().ApplyBodySettings(*_record);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == _bodyType) return;
    _bodyType = type;
    SettingsChanged();
}

void Rigidbody2D::SetGravityScale(float scale) {
    _gravityScale = scale;
    SettingsChanged();
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    _freezeRotation = freeze;
    if (freeze) _angularVelocity = 0;
    SettingsChanged();
}

void Rigidbody2D::SetMass(std::optional<float> mass) {
    _mass = mass;
    SettingsChanged();
}

float Rigidbody2D::SimulatedMass() const {
    if (!_record) return 0;
    // Collider changes reach the body at the next sync; the mass depends on them.
    PhysicsWorld::Get().SyncTransforms();
    // _record is tested again because the sync above brings the world's bodies up to date and may
    // change them.
    return _record ? _record->body->GetMass() : 0.0f;
}

Vector2 Rigidbody2D::Velocity() const {
    if (!_record) return _velocity;
    b2Vec2 v = _record->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    _velocity = velocity;
    // A speed that is not finite or has a component beyond MAX_EXTENT stays in _velocity but is
    // kept from the solver, so Velocity() goes on reporting the body's own speed.
    if (_record && PhysicsWorld::InReach(velocity)) _record->body->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::AngularVelocity() const {
    return _record ? _record->body->GetAngularVelocity() * RAD2DEG : _angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    // The solver keeps a set angular velocity even on a fixed-rotation body: hold it at zero here.
    if (_freezeRotation) degreesPerSecond = 0;
    _angularVelocity = degreesPerSecond;
    // Box2D works in radians: 180 degrees per second reaches the body as about 3.14.
    if (_record && PhysicsWorld::InReach(degreesPerSecond)) _record->body->SetAngularVelocity(degreesPerSecond * DEG2RAD);
}

void Rigidbody2D::AddForce(Vector2 force) {
    // The true wakes a sleeping body; Box2D would otherwise drop the force.
    if (_record) _record->body->ApplyForceToCenter({force.x, force.y}, true);
}

bool Rigidbody2D::IsSleeping() const { return _record && !_record->body->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (_record) _record->body->SetAwake(true);
}

void Rigidbody2D::CheckSceneData(std::vector<std::string>& problems) const {
    // Written as a negated test so that NaN, for which every comparison is false, is reported too.
    if (_mass && !(*_mass > 0 && std::isfinite(*_mass)))
        problems.push_back("Rigidbody2D mass must be a positive number (or null for the colliders' area)");
    if (!std::isfinite(_gravityScale)) problems.push_back("Rigidbody2D gravityScale must be finite");
}

}  // namespace bs
