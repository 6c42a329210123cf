/*
 * Lists the members of both physics components under their names for scene files and registers the
 * two types with the component registry.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace bs {

// The velocities are refreshed when the rigidbody leaves the world and given to the body when it
// joins; angularVelocity is in degrees per second.
void Rigidbody2D::Describe(ComponentTypeBuilder<Rigidbody2D>& t) {
    t.Field("bodyType", &Rigidbody2D::_bodyType)
        .Field("gravityScale", &Rigidbody2D::_gravityScale)
        .Field("freezeRotation", &Rigidbody2D::_freezeRotation)
        .Field("mass", &Rigidbody2D::_mass)
        .State("velocity", &Rigidbody2D::_velocity)
        .State("angularVelocity", &Rigidbody2D::_angularVelocity);
}

// `_record` is not listed because the world assigns it in AddCollider.
void BoxCollider2D::Describe(ComponentTypeBuilder<BoxCollider2D>& t) {
    t.Field("size", &BoxCollider2D::_size).Field("offset", &BoxCollider2D::_offset).Field("isTrigger", &BoxCollider2D::_isTrigger);
}

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D", [](auto& t) { Rigidbody2D::Describe(t); });
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D", [](auto& t) { BoxCollider2D::Describe(t); });
}

}  // namespace bs
