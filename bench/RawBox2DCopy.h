#pragma once
// A plain Box2D world holding a copy of every body, fixture and setting of the game's physics world
// (types, poses, speeds, damping, gravity scales, fixed rotation, mass, shapes, density, friction,
// restitution, sensors, the layer filter), stepped with the same iterations: what the solver alone
// costs for exactly the game's bodies. Before each step the copies take the game bodies' poses and
// speeds; contacts persist between steps as they do in the game's world.
#include <box2d/box2d.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"

namespace bs::bench {

class RawBox2DCopy {
public:
    explicit RawBox2DCopy(const b2World& from) { CopyAll(from); }

    // Takes the game bodies' poses and speeds; bodies the game made or removed since are made or
    // removed here too, so the others keep their contacts as they do in the game's world.
    void Follow(const b2World& from) {
        _seen.clear();
        for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) _seen.push_back(b);
        for (auto it = _pairs.begin(); it != _pairs.end();) {
            if (std::find(_seen.begin(), _seen.end(), it->first) != _seen.end()) {
                ++it;
                continue;
            }
            _world->DestroyBody(it->second);
            it = _pairs.erase(it);
            ++_changed;
        }
        // Oldest first, as the game made them, so that the copy's list runs in the same order.
        for (size_t i = _seen.size(); i-- > 0;) {
            const b2Body* game = _seen[i];
            auto known = std::find_if(_pairs.begin(), _pairs.end(), [&](auto& p) { return p.first == game; });
            if (known == _pairs.end()) {
                _pairs.emplace_back(game, CopyBody(*game));
                ++_changed;
                continue;
            }
            b2Body* raw = known->second;
            if (!(game->GetPosition() == raw->GetPosition()) || game->GetAngle() != raw->GetAngle()) {
                raw->SetTransform(game->GetPosition(), game->GetAngle());
                ++_replaced;
            }
            // Setters only where they differ: each of them also wakes the body and restarts its sleep clock.
            if (!(game->GetLinearVelocity() == raw->GetLinearVelocity()))
                raw->SetLinearVelocity(game->GetLinearVelocity());
            if (game->GetAngularVelocity() != raw->GetAngularVelocity())
                raw->SetAngularVelocity(game->GetAngularVelocity());
            if (game->IsAwake() != raw->IsAwake()) raw->SetAwake(game->IsAwake());
        }
    }

    void Step(float dt) { _world->Step(dt, PhysicsWorld::VELOCITY_ITERATIONS, PhysicsWorld::POSITION_ITERATIONS); }
    int Bodies() const { return _world->GetBodyCount(); }
    int Contacts() const { return _world->GetContactCount(); }
    // Bodies Follow had to put back where the game's are (the copy's own step took them elsewhere).
    long Replaced() const { return _replaced; }
    // Bodies made or removed to follow the game's.
    long Changed() const { return _changed; }

private:
    // The same rule as the game's filter: the fixtures' own filter, then the layer matrix.
    class LayerFilter final : public b2ContactFilter {
    public:
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
            if (!b2ContactFilter::ShouldCollide(a, b)) return false;
            const uintptr_t la = a->GetUserData().pointer, lb = b->GetUserData().pointer;
            if (!la || !lb) return true;
            return !LayerCollisionMatrix::GetIgnoreLayerCollision(int(la - 1), int(lb - 1));
        }
    };

    void CopyAll(const b2World& from) {
        _pairs.clear();
        _world = std::make_unique<b2World>(from.GetGravity());
        _world->SetContactFilter(&_filter);
        std::vector<const b2Body*> bodies;
        for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
        // Made oldest first, so that the copy's body list (newest first) runs in the game's order.
        for (size_t i = bodies.size(); i-- > 0;) _pairs.emplace_back(bodies[i], CopyBody(*bodies[i]));
    }

    b2Body* CopyBody(const b2Body& from) {
        const b2Body* b = &from;
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.allowSleep = b->IsSleepingAllowed();
        def.awake = b->IsAwake();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.enabled = b->IsEnabled();
        def.gravityScale = b->GetGravityScale();
        b2Body* raw = _world->CreateBody(&def);
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            auto* record = reinterpret_cast<const ColliderRecord*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
            if (record && record->body && record->body->node)
                fd.userData.pointer = uintptr_t(record->body->node->Layer()) + 1;
            raw->CreateFixture(&fd);
        }
        if (def.type == b2_dynamicBody) {
            b2MassData mass;
            b->GetMassData(&mass);
            raw->SetMassData(&mass);
        }
        return raw;
    }

    LayerFilter _filter;
    std::unique_ptr<b2World> _world;
    std::vector<std::pair<const b2Body*, b2Body*>> _pairs;
    std::vector<const b2Body*> _seen;
    long _replaced = 0, _changed = 0;
};

}  // namespace bs::bench
