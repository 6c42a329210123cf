#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CollisionHandlers.h"
#include "engine/physics/ContactRecorder.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody2D.h"

namespace bs {

namespace {

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_staticBody;
}

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }

bool PoseInReach(const BodyPose& pose) { return PhysicsWorld::InReach(pose.position) && PhysicsWorld::InReach(pose.angle); }

void ReportOutOfReach(const Node& node) {
    Log::Warning("Physics: '" + node.Name() + "' is placed where physics cannot follow (not a number or beyond " +
                 "a million units); its colliders are left out until it is back");
}

bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

// Calls every enabled handler of type H on the node. A handler may destroy either node: both are
// re-checked before each call, and an exception is logged with the component and the rest go on.
template <class H, class Call>
void SendToHandlers(const Ref<Node>& node, const Ref<BoxCollider2D>& other, Call call) {
    for (size_t i = 0;; ++i) {
        Node* n = node.Get();
        if (!n || !other || i >= n->ComponentCount()) return;
        Component* c = n->GetComponentAt(i);
        auto* handler = dynamic_cast<H*>(c);
        if (!handler || !c->IsActiveAndEnabled()) continue;
        try {
            call(*handler);
        } catch (...) {
            Log::Thrown("a collision handler", c);
        }
    }
}

}  // namespace

// Collects the fixtures whose (fattened) boxes overlap the query box into the preallocated list.
class PhysicsWorld::CandidateQuery final : public b2QueryCallback {
public:
    explicit CandidateQuery(std::vector<Candidate>& out) : _out(out) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (_out.size() == _out.capacity()) return false;  // never grow inside a query
        _out.push_back({reinterpret_cast<ColliderRecord*>(fixture->GetUserData().pointer), 0, {}});
        return true;
    }

private:
    std::vector<Candidate>& _out;
};

// Boxes on layers the matrix keeps apart never make a contact.
class LayerFilter final : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (!b2ContactFilter::ShouldCollide(a, b)) return false;
        auto* ra = reinterpret_cast<ColliderRecord*>(a->GetUserData().pointer);
        auto* rb = reinterpret_cast<ColliderRecord*>(b->GetUserData().pointer);
        if (!ra || !rb) return true;
        return !LayerCollisionMatrix::GetIgnoreLayerCollision(ra->body->node->Layer(), rb->body->node->Layer());
    }
};

PhysicsWorld& PhysicsWorld::Get() {
    Engine& engine = Engine::Current();
    if (PhysicsWorld* world = engine.FindService<PhysicsWorld>()) return *world;
    // Engine set-up makes the world (InstallEngineServices); an engine without it is a set-up mistake.
    // Said once, loudly, and bodies still work: the one world is made here.
    Log::Error("PhysicsWorld: this engine was set up without a physics world (InstallEngineServices); making one now");
    return engine.SetService(std::make_unique<PhysicsWorld>());
}

PhysicsWorld* PhysicsWorld::Find() {
    return Engine::HasCurrent() ? Engine::Current().FindService<PhysicsWorld>() : nullptr;
}

PhysicsWorld::PhysicsWorld()
    : _world(std::make_unique<b2World>(ToB2(DEFAULT_GRAVITY))),
      _recorder(std::make_unique<ContactRecorder>(_events)),
      _filter(std::make_unique<LayerFilter>()) {
    _world->SetContactListener(_recorder.get());
    _world->SetContactFilter(_filter.get());
    _events.reserve(64);
    _delivering.reserve(64);
    _candidates.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (an engine torn down out of order) must not reach into it.
    for (auto& c : _colliders) c->collider->_record = nullptr;
    for (auto& b : _bodies)
        if (b->rigidbody) b->rigidbody->_record = nullptr;
    _world->SetContactListener(nullptr);
    _world->SetContactFilter(nullptr);
    _world.reset();
}

Vector2 PhysicsWorld::Gravity() const {
    b2Vec2 g = _world->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vector2 gravity) { _world->SetGravity(ToB2(gravity)); }

size_t PhysicsWorld::BodyCount() const { return size_t(_world->GetBodyCount()); }
size_t PhysicsWorld::ColliderCount() const { return _colliders.size(); }

// --- bodies and colliders ---

BodyRecord& PhysicsWorld::BodyFor(Node& node) {
    for (auto& b : _bodies)
        if (b->node == &node) return *b;
    auto record = std::make_unique<BodyRecord>();
    BodyRecord& r = *record;
    r.node = &node;
    r.pushed = node.LocalToWorld();
    r.hasPushed = true;
    BodyPose pose = PoseFromMatrix(r.pushed);
    r.frame = pose.frame;
    r.position = ToB2(pose.position);
    r.angle = pose.angle;
    r.z = r.pushed.m[3][2];

    b2BodyDef def;
    def.type = b2_staticBody;
    r.outOfReach = !PoseInReach(pose);
    if (r.outOfReach) {
        ReportOutOfReach(node);
        r.position = {0, 0};
        r.angle = 0;
        def.enabled = false;
    }
    def.position = r.position;
    def.angle = r.angle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
    r.body = _world->CreateBody(&def);
    _bodies.push_back(std::move(record));
    return r;
}

void PhysicsWorld::ReleaseBodyIfUnused(BodyRecord& body) {
    if (body.rigidbody || !body.colliders.empty()) return;
    _world->DestroyBody(body.body);
    auto it = std::find_if(_bodies.begin(), _bodies.end(), [&](auto& b) { return b.get() == &body; });
    if (it != _bodies.end()) _bodies.erase(it);
}

void PhysicsWorld::AddCollider(BoxCollider2D& collider) {
    if (collider._record || !collider.GetNode()) return;
    BodyRecord& body = BodyFor(*collider.GetNode());
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->body = &body;
    record->order = _nextOrder++;
    record->dirty = true;  // the fixture is made at the next sync
    body.colliders.push_back(record.get());
    collider._record = record.get();
    _colliders.push_back(std::move(record));
    // Every collider can be a query candidate at once: make room now, not during a query.
    if (_candidates.capacity() < _colliders.size()) _candidates.reserve(_colliders.size() * 2);
}

void PhysicsWorld::RemoveCollider(BoxCollider2D& collider) {
    ColliderRecord* record = collider._record;
    if (!record) return;
    BodyRecord& body = *record->body;
    if (record->fixture) {
        body.body->DestroyFixture(record->fixture);
        ApplyMass(body);
    }
    std::erase(body.colliders, record);
    collider._record = nullptr;
    auto it = std::find_if(_colliders.begin(), _colliders.end(), [&](auto& c) { return c.get() == record; });
    if (it != _colliders.end()) _colliders.erase(it);
    ReleaseBodyIfUnused(body);
}

void PhysicsWorld::AddRigidbody(Rigidbody2D& rigidbody) {
    if (rigidbody._record || !rigidbody.GetNode()) return;
    BodyRecord& body = BodyFor(*rigidbody.GetNode());
    if (body.rigidbody) {
        Log::Warning("a node has more than one Rigidbody2D: only the first one moves its body", &rigidbody);
        return;
    }
    body.rigidbody = &rigidbody;
    rigidbody._record = &body;
    ApplyBodySettings(body);
    if (InReach(rigidbody._velocity)) body.body->SetLinearVelocity(ToB2(rigidbody._velocity));
    if (!rigidbody._freezeRotation && InReach(rigidbody._angularVelocity))
        body.body->SetAngularVelocity(rigidbody._angularVelocity * DEG2RAD);
    body.body->SetAwake(true);
}

void PhysicsWorld::RemoveRigidbody(Rigidbody2D& rigidbody) {
    BodyRecord* body = rigidbody._record;
    if (!body) return;
    // Kept, so the body goes on where it left off when it comes back.
    b2Vec2 v = body->body->GetLinearVelocity();
    rigidbody._velocity = {v.x, v.y};
    rigidbody._angularVelocity = body->body->GetAngularVelocity() * RAD2DEG;
    rigidbody._record = nullptr;
    body->rigidbody = nullptr;
    ApplyBodySettings(*body);
    ReleaseBodyIfUnused(*body);
}

void PhysicsWorld::ApplyBodySettings(BodyRecord& body) {
    b2Body* b = body.body;
    Rigidbody2D* rb = body.rigidbody;
    b2BodyType type = rb ? ToBox2D(rb->_bodyType) : b2_staticBody;
    if (b->GetType() != type) b->SetType(type);
    b->SetGravityScale(rb ? rb->_gravityScale : 1.0f);
    b->SetFixedRotation(rb && rb->_freezeRotation);
    ApplyMass(body);
}

void PhysicsWorld::ApplyMass(BodyRecord& body) {
    b2Body* b = body.body;
    if (b->GetType() != b2_dynamicBody) return;
    b->ResetMassData();
    Rigidbody2D* rb = body.rigidbody;
    float authored = rb && rb->_mass && *rb->_mass > 0 ? *rb->_mass : 0.0f;
    b2MassData data;
    b->GetMassData(&data);
    if (!(data.mass > 0)) {
        // No shape (no collider, or one scaled to nothing): the solver would leave the body
        // massless and deaf to gravity. It falls like a point of unit (or the authored) mass.
        data.mass = authored > 0 ? authored : 1.0f;
        data.center = {0, 0};
        data.I = 0;
        b->SetMassData(&data);
        return;
    }
    if (authored <= 0) return;
    // Scale the inertia with the mass, as if the density had changed.
    data.I *= authored / data.mass;
    data.mass = authored;
    b->SetMassData(&data);
}

void PhysicsWorld::RebuildFixture(ColliderRecord& record) {
    BodyRecord& body = *record.body;
    const BoxCollider2D& c = *record.collider;
    BodyBox box = MakeBodyBox(body.frame, c._size, c._offset);
    record.dirty = false;
    record.builtFrame = body.frame;
    ++_movesSinceStep;
    bool inReach = InReach(box.center) && InReach(box.halfX) && InReach(box.halfY);
    if (!inReach && !record.outOfReach)
        Log::Warning("BoxCollider2D: its box is too large or not a number for physics; the collider is left out",
                     &c);
    record.outOfReach = !inReach;
    // A box that only changed its extent (a pulsing, punched or growing node) keeps its fixture: a new
    // one would end the contacts it is in and begin them again, so a touching pair would hear a new
    // collision at every rescale.
    if (inReach && record.fixture && record.fixture->IsSensor() == c._isTrigger &&
        !box.IsDegenerate(MIN_HALF_EXTENT) && box.IsAxisAligned()) {
        auto* shape = static_cast<b2PolygonShape*>(record.fixture->GetShape());
        shape->SetAsBox(std::fabs(box.halfX.x), std::fabs(box.halfY.y), ToB2(box.center), 0);
        // Refreshes the broad-phase box of every fixture of the body, whatever its type.
        body.body->SetTransform(body.body->GetPosition(), body.body->GetAngle());
        ApplyMass(body);
        if (body.body->GetType() != b2_staticBody) body.body->SetAwake(true);
        return;
    }
    if (record.fixture) {
        body.body->DestroyFixture(record.fixture);
        record.fixture = nullptr;
    }
    if (inReach && !box.IsDegenerate(MIN_HALF_EXTENT)) {
        b2PolygonShape shape;
        if (box.IsAxisAligned()) {
            shape.SetAsBox(std::fabs(box.halfX.x), std::fabs(box.halfY.y), ToB2(box.center), 0);
        } else {
            // Sheared by a rotated child of a non-uniformly scaled parent: a parallelogram.
            Vector2 corners[4] = {box.center - box.halfX - box.halfY, box.center + box.halfX - box.halfY,
                                  box.center + box.halfX + box.halfY, box.center - box.halfX + box.halfY};
            b2Vec2 v[4];
            for (int i = 0; i < 4; ++i) v[i] = ToB2(corners[i]);
            shape.Set(v, 4);
        }
        b2FixtureDef def;
        def.shape = &shape;
        def.density = DENSITY;
        def.friction = FRICTION;
        def.isSensor = c._isTrigger;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
        record.fixture = body.body->CreateFixture(&def);
    }
    ApplyMass(body);
    if (body.body->GetType() != b2_staticBody) body.body->SetAwake(true);
}

// --- sync, step, write back ---

void PhysicsWorld::SyncTransforms() {
    _minZ = std::numeric_limits<float>::infinity();
    _maxZ = -std::numeric_limits<float>::infinity();
    for (auto& bp : _bodies) {
        BodyRecord& r = *bp;
        // Compare the whole placement: a parent's move, turn or scale reaches the node this way.
        const Matrix4x4& m = r.node->LocalToWorld();
        r.moved = !r.hasPushed || !SameMatrix(m, r.pushed);
        if (r.moved) {
            r.pushed = m;
            r.hasPushed = true;
            BodyPose pose = PoseFromMatrix(m);
            r.frame = pose.frame;
            bool inReach = PoseInReach(pose);
            if (inReach == r.outOfReach) {
                r.outOfReach = !inReach;
                if (r.outOfReach) ReportOutOfReach(*r.node);
                r.body->SetEnabled(inReach);
            }
            if (r.outOfReach) continue;
            b2Vec2 p = ToB2(pose.position);
            if (!(p == r.body->GetPosition()) || pose.angle != r.body->GetAngle()) {
                r.body->SetTransform(p, pose.angle);
                _movesSinceStep += r.colliders.size();
                if (r.body->GetType() != b2_staticBody) r.body->SetAwake(true);
            }
            r.position = p;
            r.angle = pose.angle;
            r.z = m.m[3][2];
        }
        _minZ = std::min(_minZ, r.z);
        _maxZ = std::max(_maxZ, r.z);
    }
    for (auto& cp : _colliders) {
        ColliderRecord& c = *cp;
        if (c.dirty || (c.body->moved && !c.builtFrame.SameAs(c.body->frame))) RebuildFixture(c);
    }
    // Moved boxes wait in the broad phase's move buffer until a step looks for new pairs. While
    // the game is paused (no steps) a drifting carousel would grow that buffer every frame, and
    // every fixture removal scans it: look for pairs early once it could hold a few rounds.
    if (_movesSinceStep > 4 * _bodies.size() + 64) {
        const_cast<b2ContactManager&>(_world->GetContactManager()).FindNewContacts();
        _movesSinceStep = 0;
    }
}

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0)) return;
    SyncTransforms();
    _world->Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    _movesSinceStep = 0;  // the step took every buffered move
    WriteBack();
    DeliverContacts();
}

void PhysicsWorld::WriteBack() {
    for (auto& bp : _bodies) {
        BodyRecord& r = *bp;
        if (!r.rigidbody || r.body->GetType() == b2_staticBody) continue;
        b2Vec2 p = r.body->GetPosition();
        float angle = r.body->GetAngle();
        if (p == r.position && angle == r.angle) continue;
        Node& node = *r.node;
        node.SetPosition({p.x, p.y, node.Position().z});
        if (angle != r.angle) {
            // Turn about world z only, so a tilt the node has about x or y stays as it is.
            float delta = (angle - r.angle) * RAD2DEG;
            node.SetRotation((Quaternion::AngleAxis(delta, {0, 0, 1}) * node.Rotation()).Normalized());
        }
        r.position = p;
        r.angle = angle;
        r.pushed = node.LocalToWorld();
        r.hasPushed = true;
    }
}

// --- contacts ---

void PhysicsWorld::DeliverContacts() {
    if (_events.empty()) return;
    // Handlers may run queries or even step again: deliver from a second buffer.
    _delivering.clear();
    _delivering.swap(_events);
    for (const ContactEvent& e : _delivering) {
        Deliver(e, true);
        Deliver(e, false);
    }
    _delivering.clear();
}

void PhysicsWorld::Deliver(const ContactEvent& e, bool toA) {
    const Ref<BoxCollider2D>& selfRef = toA ? e.a : e.b;
    const Ref<BoxCollider2D>& otherRef = toA ? e.b : e.a;
    BoxCollider2D* self = selfRef.Get();
    BoxCollider2D* other = otherRef.Get();
    if (!self || !other || !self->_record || !other->_record) return;
    Ref<Node> node(self->GetNode());
    if (e.trigger) {
        SendToHandlers<ITriggerEnter2DHandler>(node, otherRef,
                                               [&](ITriggerEnter2DHandler& h) { h.OnTriggerEnter2D(*otherRef.Get()); });
        return;
    }
    Collision2D collision;
    collision.collider = other;
    collision.node = other->GetNode();
    collision.ownCollider = self;
    // The solver's normal points from A to B; ours points from the other collider into this one.
    collision.normal = toA ? -e.normal : e.normal;
    collision.pointCount = e.pointCount;
    for (int i = 0; i < e.pointCount; ++i) collision.points[i] = e.points[i];
    collision.relativeVelocity = toA ? e.relativeVelocity : -e.relativeVelocity;
    SendToHandlers<ICollisionEnter2DHandler>(node, otherRef,
                                             [&](ICollisionEnter2DHandler& h) { h.OnCollisionEnter2D(collision); });
}

void PhysicsWorld::OnObjectDestroyed(Object& object) {
    // Components leave in OnDisable; this catches the ones torn down without it.
    if (auto* c = dynamic_cast<BoxCollider2D*>(&object)) {
        RemoveCollider(*c);
    } else if (auto* rb = dynamic_cast<Rigidbody2D*>(&object)) {
        RemoveRigidbody(*rb);
    } else if (auto* node = dynamic_cast<Node*>(&object)) {
        auto it = std::find_if(_bodies.begin(), _bodies.end(), [&](auto& b) { return b->node == node; });
        if (it == _bodies.end()) return;
        // The last removal releases the record: take what is needed from it first.
        Rigidbody2D* rb = (*it)->rigidbody;
        std::vector<ColliderRecord*> colliders = (*it)->colliders;
        for (ColliderRecord* c : colliders) RemoveCollider(*c->collider);
        if (rb) RemoveRigidbody(*rb);
    }
}

// --- queries ---

void PhysicsWorld::QueryPoint(Vector2 point) {
    _candidates.clear();
    CandidateQuery query(_candidates);
    const float e = 1e-4f;
    b2AABB box;
    box.lowerBound = {point.x - e, point.y - e};
    box.upperBound = {point.x + e, point.y + e};
    _world->QueryAABB(&query, box);
}

int PhysicsWorld::GetRayIntersection(const Ray& ray, RaycastHit2D* hits, int capacity, float distance, int layer) {
    if (!hits || capacity <= 0) return 0;
    SyncTransforms();
    float dz = ray.direction.z;
    if (_colliders.empty() || std::fabs(dz) < 1e-9f) return 0;

    // The stretch of the ray between the nearest and farthest body planes, within its reach.
    float t0 = (_minZ - ray.origin.z) / dz;
    float t1 = (_maxZ - ray.origin.z) / dz;
    if (t0 > t1) std::swap(t0, t1);
    t0 = std::max(t0, 0.0f);
    t1 = std::min(t1, distance);
    if (t0 > t1) return 0;
    Vector3 a = ray.GetPoint(t0), b = ray.GetPoint(t1);
    const float e = 1e-4f;
    _candidates.clear();
    CandidateQuery query(_candidates);
    b2AABB box;
    box.lowerBound = {std::min(a.x, b.x) - e, std::min(a.y, b.y) - e};
    box.upperBound = {std::max(a.x, b.x) + e, std::max(a.y, b.y) + e};
    _world->QueryAABB(&query, box);

    // The tree's boxes are fattened and come in no order: test each at its own plane, then sort.
    size_t kept = 0;
    for (const Candidate& c : _candidates) {
        if (layer >= 0 && c.record->body->node->Layer() != layer) continue;
        float t = (c.record->body->z - ray.origin.z) / dz;
        if (t < 0 || t > distance) continue;
        Vector3 p = ray.GetPoint(t);
        if (!c.record->fixture->TestPoint({p.x, p.y})) continue;
        _candidates[kept++] = {c.record, t, {p.x, p.y}};
    }
    _candidates.resize(kept);
    std::sort(_candidates.begin(), _candidates.end(), [](const Candidate& l, const Candidate& r) {
        if (l.distance != r.distance) return l.distance < r.distance;
        return l.record->order < r.record->order;
    });
    int count = std::min(int(kept), capacity);
    for (int i = 0; i < count; ++i) {
        const Candidate& c = _candidates[size_t(i)];
        hits[i] = {c.record->collider, c.record->body->node, c.point, c.distance};
    }
    return count;
}

BoxCollider2D* PhysicsWorld::OverlapPoint(Vector2 point, int layer) {
    SyncTransforms();
    QueryPoint(point);
    const ColliderRecord* best = nullptr;
    for (const Candidate& c : _candidates) {
        const ColliderRecord* r = c.record;
        if (layer >= 0 && r->body->node->Layer() != layer) continue;
        if (best && best->order < r->order) continue;
        if (r->fixture->TestPoint(ToB2(point))) best = r;
    }
    return best ? best->collider : nullptr;
}

}  // namespace bs
