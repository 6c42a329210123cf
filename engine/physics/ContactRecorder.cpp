/*
 * Turns the solver's begin-contact callback into ContactEvents that PhysicsWorld delivers after
 * the step. Events keep Refs, so a collider destroyed by an earlier handler is noticed at
 * delivery.
 */
#include "engine/physics/ContactRecorder.h"

#include "engine/physics/PhysicsRecords.h"

namespace bs {

namespace {
BoxCollider2D* ColliderOf(b2Fixture* fixture) {
    auto* record = reinterpret_cast<ColliderRecord*>(fixture->GetUserData().pointer);
    return record ? record->collider : nullptr;
}
}  // namespace

void ContactRecorder::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    BoxCollider2D* a = ColliderOf(fa);
    BoxCollider2D* b = ColliderOf(fb);
    if (!a || !b) return;

    ContactEvent e;
    e.a = a;
    e.b = b;
    // One sensor is enough to make the pair a trigger event, which carries no normal, points or
    // velocity.
    e.trigger = fa->IsSensor() || fb->IsSensor();
    if (!e.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        int count = contact->GetManifold()->pointCount;
        e.normal = {wm.normal.x, wm.normal.y};
        e.pointCount = count < Collision2D::MAX_POINTS ? count : Collision2D::MAX_POINTS;
        for (int i = 0; i < e.pointCount; ++i) e.points[i] = {wm.points[i].x, wm.points[i].y};
        // With no manifold points wm.points holds nothing usable, so B's centre of mass stands in.
        b2Vec2 at = e.pointCount > 0 ? wm.points[0] : fb->GetBody()->GetWorldCenter();
        // Taken at a shared point so spin counts too: B falling at (0, -5) onto a resting A gives
        // (0, -5).
        b2Vec2 rel = fb->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                     fa->GetBody()->GetLinearVelocityFromWorldPoint(at);
        e.relativeVelocity = {rel.x, rel.y};
    }
    _out.push_back(e);
}

}  // namespace bs
