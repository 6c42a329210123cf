#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/physics/RigidbodyType2D.h"

namespace bs {

struct BodyRecord;

// Makes its node's body move. Dynamic bodies fall under gravity, collide and write their position
// and rotation back to the node after every fixed step (the node's world z is kept). The node's
// BoxCollider2Ds give the body its shape and, unless `mass` is set, its mass (density 1 per square
// world unit). Values set before the body exists (in Awake, or while disabled) apply when it joins.
class Rigidbody2D : public Component {
public:
    RigidbodyType2D BodyType() const { return _bodyType; }
    void SetBodyType(RigidbodyType2D type);
    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    bool FreezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);
    // The authored mass; empty means "from the colliders' area".
    std::optional<float> Mass() const { return _mass; }
    void SetMass(std::optional<float> mass);
    // The mass the simulation uses now.
    float SimulatedMass() const;

    // World units per second.
    Vector2 Velocity() const;
    void SetVelocity(Vector2 velocity);
    // Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // Pushes on the centre of mass during the next fixed step only (the solver clears forces after
    // each step): call it from every FixedUpdate for a continuous force. Ignored while the body is
    // out of the world or not dynamic.
    void AddForce(Vector2 force);

    bool IsSimulated() const { return _record != nullptr; }
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody2D() override;

    void CheckSceneData(std::vector<std::string>& problems) const override;

    static void Describe(ComponentTypeBuilder<Rigidbody2D>& t);

private:
    friend class PhysicsWorld;
    void SettingsChanged();

    RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
    float _gravityScale = 1;
    bool _freezeRotation = false;
    std::optional<float> _mass;
    // Kept while the body is out of the world.
    Vector2 _velocity{};
    float _angularVelocity = 0;  // degrees per second
    BodyRecord* _record = nullptr;
};

}  // namespace bs
