#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/physics/ContactEvent.h"
#include "engine/physics/RaycastHit2D.h"

class b2World;

namespace bs {

class BoxCollider2D;
class ContactRecorder;
class LayerFilter;
class Node;
class Rigidbody2D;
struct BodyRecord;
struct ColliderRecord;

// The 2D physics of one engine: a Box2D world stepped once per fixed step.
//
// Before every step and every query the world reads each body's node: a changed world placement
// (position, rotation or scale, including changes that come from a parent) moves the body, and a
// changed scale rebuilds its boxes. After the step, dynamic and kinematic bodies write their
// position and rotation back to their nodes. Contacts that began in the step are delivered to
// ICollisionEnter2DHandler / ITriggerEnter2DHandler components once the step is over.
class PhysicsWorld final : public EngineService {
public:
    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 3;
    static constexpr Vector2 DEFAULT_GRAVITY{0, -9.81f};
    static constexpr float DENSITY = 1;  // mass per square world unit
    static constexpr float FRICTION = 0.4f;
    // Boxes whose half extent is below this (world units) have no shape: the solver cannot hold
    // them. A node scaled to zero (popping in) is out of reach until it grows.
    static constexpr float MIN_HALF_EXTENT = 0.0025f;
    // Positions, box sizes and speeds beyond this (world units; the screen is 10 tall) are bad data:
    // Box2D's float maths and its assertions give up long before infinity. Such a body is left out.
    static constexpr float MAX_EXTENT = 1e6f;
    static bool InReach(float v) { return std::isfinite(v) && std::fabs(v) <= MAX_EXTENT; }
    static bool InReach(Vector2 v) { return InReach(v.x) && InReach(v.y); }

    // The current engine's world, made at engine set-up (InstallEngineServices). Asked of an engine set
    // up without one, it logs an error and makes it, so bodies still work.
    static PhysicsWorld& Get();
    // The current engine's world, or nullptr when the engine has none (queries then hit nothing).
    static PhysicsWorld* Find();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector2 Gravity() const;
    void SetGravity(Vector2 gravity);

    void FixedStep(float dt) override;
    void OnObjectDestroyed(Object& object) override;

    // Brings every body up to date with its node. Steps and queries call it themselves.
    void SyncTransforms();

    // See Physics2D.h. Neither allocates.
    int GetRayIntersection(const Ray& ray, RaycastHit2D* hits, int capacity, float distance, int layer = -1);
    BoxCollider2D* OverlapPoint(Vector2 point, int layer);

    size_t BodyCount() const;      // bodies in the solver
    size_t ColliderCount() const;  // colliders in the world
    // The solver itself, read-only: for benchmarks that step a plain copy of it side by side.
    const b2World& Solver() const { return *_world; }

    // --- used by the components ---
    void AddCollider(BoxCollider2D& collider);
    void RemoveCollider(BoxCollider2D& collider);
    void AddRigidbody(Rigidbody2D& rigidbody);
    void RemoveRigidbody(Rigidbody2D& rigidbody);
    // Applies the rigidbody's type, gravity scale, rotation freeze and mass to its body.
    void ApplyBodySettings(BodyRecord& body);

private:
    struct Candidate {
        ColliderRecord* record;
        float distance;
        Vector2 point;
    };
    class CandidateQuery;

    BodyRecord& BodyFor(Node& node);
    void ReleaseBodyIfUnused(BodyRecord& body);
    void RebuildFixture(ColliderRecord& record);
    void ApplyMass(BodyRecord& body);
    void WriteBack();
    void DeliverContacts();
    void Deliver(const ContactEvent& e, bool toA);
    void QueryPoint(Vector2 point);  // fills _candidates with colliders whose fattened box holds it

    std::unique_ptr<b2World> _world;
    std::unique_ptr<ContactRecorder> _recorder;
    std::unique_ptr<LayerFilter> _filter;
    std::vector<std::unique_ptr<BodyRecord>> _bodies;
    std::vector<std::unique_ptr<ColliderRecord>> _colliders;  // in registration order
    uint64_t _nextOrder = 0;
    // Preallocated to the number of colliders, so queries never allocate.
    std::vector<Candidate> _candidates;
    std::vector<ContactEvent> _events;
    std::vector<ContactEvent> _delivering;
    size_t _movesSinceStep = 0;  // broad-phase moves since the last step (see SyncTransforms)
    float _minZ = 0;             // the world z range of the bodies, from the last sync
    float _maxZ = 0;
};

}  // namespace bs
