/*
 * Checks simulated 2D bodies against motion worked out by hand. The helper components count fixed
 * steps or push a body from within them, and the tests read those counts back, so an expected
 * position or speed depends on the steps that really ran and not on an assumed number per second.
 * The usual path is to build a node with its body, run frames through the fixture, then compare
 * node position and body velocity with the closed formula. A counter needs one zero-length frame
 * after it is added, before the timed run, or it could miss steps.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bs::test {
namespace {

// Counts the fixed steps, so expectations follow the solver's integration step by step.
class StepCounter : public Component {
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

// Pushes its body once, or in every fixed step.
class Pusher : public Component {
public:
    void FixedUpdate() override {
        // With continuous off, the first step finds pushes at 0 and applies the force; later steps
        // see 1 and return. So pushes counts forces really applied, not steps elapsed, and the
        // expected speed can be computed from it in both modes.
        if (!continuous && pushes > 0) return;
        GetComponent<Rigidbody2D>()->AddForce(force);
        ++pushes;
    }
    // Set by the test after the component is added; until then a push would be a zero force.
    Vector2 force{};
    bool continuous = false;
    int pushes = 0;
};

class RigidbodyTest : public PhysicsFixture {
protected:
    // Position after n semi-implicit Euler steps: v += a dt, then x += v dt.
    static float Integrated(float x0, float v0, float a, int n, float dt) {
        // Velocity is updated before position, so step k moves by a·k·dt², and the sum over n
        // steps is a·dt²·n(n+1)/2. With a = -10, dt = 0.1 and n = 2 the velocities are -1 and -2,
        // the moves -0.1 and -0.2, and the formula gives -0.3. The textbook a·t²/2 would give -0.2
        // and fail the tight tolerances.
        return x0 + v0 * dt * float(n) + a * dt * dt * float(n) * float(n + 1) * 0.5f;
    }
};

TEST_F(RigidbodyTest, BodiesMoveByTypeAndSettingsAndWriteBackToTheirNodes) {
    struct Case {
        const char* name;
        RigidbodyType2D type;
        // Used in the expectation for dynamic bodies only; the kinematic and static rows carry 1
        // to show that it has no effect on them.
        float gravityScale;
        Vector2 velocity;
        float angularVelocity;  // degrees per second
        bool freezeRotation;
        bool underScaledParent;
        bool moves;  // expected to follow velocity and gravity
    };
    const Case cases[] = {
        {"falls under gravity", RigidbodyType2D::Dynamic, 1, {0, 0}, 0, false, false, true},
        {"falls twice as fast", RigidbodyType2D::Dynamic, 2, {0, 0}, 0, false, false, true},
        {"floats and drifts", RigidbodyType2D::Dynamic, 0, {3, -1}, 0, false, false, true},
        {"thrown up under a UI parent", RigidbodyType2D::Dynamic, 1, {1, 4}, 0, false, true, true},
        {"spins", RigidbodyType2D::Dynamic, 0, {0, 0}, 90, false, false, true},
        {"spin frozen", RigidbodyType2D::Dynamic, 0, {0, 0}, 90, true, false, true},
        {"kinematic ignores gravity", RigidbodyType2D::Kinematic, 1, {2, 0}, 45, false, false, true},
        {"static stays", RigidbodyType2D::Static, 1, {2, 0}, 45, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->Scenes().CreateScene("Test");
        Node* parent = nullptr;
        if (c.underScaledParent) {
            // The scale of 1/108 makes local and world units differ, so a write-back that mixed
            // them up would land far from the expected place.
            parent = MakeNode("Canvas");
            parent->SetLocalPosition({2, 1, 0});
            parent->SetLocalScale({1.0f / 108, 1.0f / 108, 1.0f / 108});
        }
        Node* node = MakeNode("Body", parent);
        const Vector3 start{1, 3, 2.5f};
        // Sets the world position, whatever the parent. The expectation is built from the same
        // world point, so one formula serves rows with and without a parent.
        node->SetPosition(start);
        // 54 local units at a scale of 1/108 are 0.5 world units, so the box is equally large in
        // the world in each row.
        node->AddComponent<BoxCollider2D>()->SetSize(c.underScaledParent ? Vector2{54, 54} : Vector2{0.5f, 0.5f});
        auto* rb = node->AddComponent<Rigidbody2D>();
        rb->SetBodyType(c.type);
        rb->SetGravityScale(c.gravityScale);
        rb->SetFreezeRotation(c.freezeRotation);
        rb->SetVelocity(c.velocity);
        rb->SetAngularVelocity(c.angularVelocity);
        auto* counter = node->AddComponent<StepCounter>();
        Step(1, 0);  // starts the counter before any fixed step runs

        StepSeconds(1);
        int n = counter->steps;
        // With n at 0 the formula returns the start position and a body that never moved would
        // pass, so too few steps end the test here.
        ASSERT_GT(n, 40);
        float dt = Time::FixedDeltaTime();
        bool dynamic = c.type == RigidbodyType2D::Dynamic;
        // Only dynamic bodies feel gravity. For the kinematic row g is 0, which leaves constant
        // velocity: x grows by 2·dt·n and y stays at 3.
        float g = dynamic ? PhysicsWorld::DEFAULT_GRAVITY.y * c.gravityScale : 0;
        Vector3 expected = start;
        float expectedAngle = 0;
        if (c.moves) {
            expected.x = Integrated(start.x, c.velocity.x, 0, n, dt);
            expected.y = Integrated(start.y, c.velocity.y, g, n, dt);
            // Spin has no acceleration here, so the angle is rate times time: 90 degrees per
            // second over n = 50 steps of 0.02 s would give 90 degrees. It has to stay below 180
            // for the folding further down to hold.
            expectedAngle = c.freezeRotation ? 0 : c.angularVelocity * dt * float(n);
        }
        Vector3 p = node->Position();
        EXPECT_NEAR(p.x, expected.x, 1e-3f);
        EXPECT_NEAR(p.y, expected.y, 1e-3f);
        EXPECT_FLOAT_EQ(p.z, start.z) << "z is the node's";
        float angle = node->Rotation().EulerAngles().z;
        // Folds the angle into the range up to 180, so that a tiny negative turn reported as
        // 359.99 becomes -0.01 and compares as near 0.
        if (angle > 180) angle -= 360;
        EXPECT_NEAR(angle, expectedAngle, 1e-2f);
        // Speed grows with n, while distance grows with n(n+1), so this catches a wrong step order
        // that the position check alone might blur. The static row is left out: what it reports
        // for a velocity it was given is not pinned down.
        if (c.moves) ExpectNear(rb->Velocity(), {c.velocity.x, c.velocity.y + g * dt * float(n)}, 1e-3f, "velocity");
        // The collider went along: the box is found where the node now is.
        EXPECT_EQ(Physics2D::OverlapPoint({p.x, p.y}), node->GetComponent<BoxCollider2D>());
    }
}

// Moving the node must win over the body's own position, yet leave its velocity alone, so the
// drift goes on from the new place.
TEST_F(RigidbodyTest, NodeMovedByTheGameTeleportsItsBodyAndKeepsItsVelocity) {
    World().SetGravity({0, 0});
    Rigidbody2D* rb = MakeDynamicBox("Body", {0, 0, 0}, {1, 1});
    rb->SetVelocity({1, 0});
    Step(10);
    // Added after the first ten frames, so it counts only steps near and after the move. Position
    // restarts at -5, and earlier steps must not enter the sum: 25 steps of 0.02 s at speed 1
    // would end at -4.5.
    auto* counter = rb->GetNode()->AddComponent<StepCounter>();
    Step(1, 0);
    rb->GetNode()->SetPosition({-5, 2, 0});  // picked up by a drag
    Step(30);
    float dt = Time::FixedDeltaTime();
    EXPECT_NEAR(rb->GetNode()->Position().x, -5 + dt * float(counter->steps), 1e-3f);
    EXPECT_NEAR(rb->GetNode()->Position().y, 2, 1e-4f);
    ExpectNear(rb->Velocity(), {1, 0}, 1e-5f);
}

// Each push should change the speed by force / mass · dt and then be gone. A force that lingered
// would show in the single-push rows, where pushes stays at 1 while the steps go on.
TEST_F(RigidbodyTest, ForceActsForOneStepUnlessRepeatedEveryStep) {
    World().SetGravity({0, 0});
    struct Case {
        const char* name;
        // Empty means the mass follows from the collider's area at one unit of mass per unit of
        // area: 0.5 × 0.5 gives 0.25, and 2 × 0.5 gives 1.
        std::optional<float> mass;
        Vector2 size;
        bool continuous;
        float expectedMass;
    };
    const Case cases[] = {
        {"once, authored mass", 2.0f, {1, 1}, false, 2.0f},
        {"every step, authored mass", 2.0f, {1, 1}, true, 2.0f},
        {"once, mass from area", std::nullopt, {0.5f, 0.5f}, false, 0.25f},
        {"every step, mass from area", std::nullopt, {2, 0.5f}, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->Scenes().CreateScene("Test");
        Rigidbody2D* rb = MakeDynamicBox("Body", {0, 0, 0}, c.size);
        rb->SetMass(c.mass);
        auto* pusher = rb->GetNode()->AddComponent<Pusher>();
        pusher->force = {4, 0};
        pusher->continuous = c.continuous;
        EXPECT_NEAR(rb->SimulatedMass(), c.expectedMass, 1e-5f);
        StepSeconds(0.5f);
        // Without a push the expected speed would be 0 and a body at rest would pass.
        ASSERT_GE(pusher->pushes, 1);
        if (c.continuous) {
            EXPECT_GT(pusher->pushes, 10);
        }
        float dt = Time::FixedDeltaTime();
        // One push of 4 on mass 2 with dt = 0.02 gives 4 / 2 · 0.02 = 0.04. The last push is
        // included too, so a force added in FixedUpdate has to act in that same step.
        float expectedSpeed = float(pusher->pushes) * 4 / c.expectedMass * dt;
        EXPECT_NEAR(rb->Velocity().x, expectedSpeed, 1e-4f);
    }
}

TEST_F(RigidbodyTest, SettingsMadeBeforeTheBodyJoinsApplyWhenItJoins) {
    Node* node = MakeNode("Body");
    // Comes before the components are added, so that the body is configured while it is still out
    // of the world.
    node->SetActive(false);
    node->AddComponent<BoxCollider2D>();
    auto* rb = node->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity({0, 2});
    rb->SetMass(3.0f);
    EXPECT_FALSE(rb->IsSimulated());
    ExpectNear(rb->Velocity(), {0, 2}, 0, "kept while out of the world");
    rb->AddForce({100, 0});  // nothing to push yet: ignored

    node->SetActive(true);
    EXPECT_TRUE(rb->IsSimulated());
    EXPECT_FLOAT_EQ(rb->SimulatedMass(), 3.0f);
    StepSeconds(0.5f);
    // Two things are checked at once. World gravity is still on, so y stays at 2 only if the
    // gravity scale of 0 was carried over; x stays at 0 only if the earlier force was dropped and
    // not saved up for the join.
    ExpectNear(rb->Velocity(), {0, 2}, 1e-5f);
}

TEST_F(RigidbodyTest, DisabledRigidbodyLeavesAStaticColliderAndResumesWithItsVelocity) {
    World().SetGravity({0, 0});
    Rigidbody2D* rb = MakeDynamicBox("Body", {0, 0, 0}, {1, 1});
    rb->SetVelocity({2, 0});
    Step(10);
    rb->SetEnabled(false);
    float stoppedAt = rb->GetNode()->Position().x;
    Step(20);
    EXPECT_FLOAT_EQ(rb->GetNode()->Position().x, stoppedAt);
    BoxCollider2D* box = rb->GetNode()->GetComponent<BoxCollider2D>();
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    EXPECT_TRUE(HitsCollider({stoppedAt, 0}, box)) << "the collider stays, now static";
    // One body before and after: the collider still needs one, but the disabled rigidbody must not
    // leave a second behind.
    EXPECT_EQ(World().BodyCount(), 1u);

    rb->SetEnabled(true);
    ExpectNear(rb->Velocity(), {2, 0}, 1e-5f);
    Step(10);
    // At 2 units per second, 0.2 units is a tenth of a second of travel, a loose bound that needs
    // no step count.
    EXPECT_GT(rb->GetNode()->Position().x, stoppedAt + 0.2f);
}

TEST_F(RigidbodyTest, BodyTypeSwitchedAtRunTimeStopsAndRestartsTheFall) {
    Rigidbody2D* rb = MakeDynamicBox("Body", {0, 5, 0}, {1, 1});
    Step(20);
    float y = rb->GetNode()->Position().y;
    // The fall has to be under way first, or standing still as a static body would prove nothing.
    ASSERT_LT(y, 5.0f);
    rb->SetBodyType(RigidbodyType2D::Static);
    Step(20);
    EXPECT_FLOAT_EQ(rb->GetNode()->Position().y, y);
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    Step(20);
    EXPECT_LT(rb->GetNode()->Position().y, y - 0.1f);
}

// With no collider there is no area to take a mass from, so it falls back to 1 unless one is set.
// Gravity accelerates every mass alike, which is why both rows expect the same fall.
TEST_F(RigidbodyTest, BodyWithoutAShapeStillFallsWithUnitOrAuthoredMass) {
    struct Case {
        const char* name;
        std::optional<float> mass;
        float expectedMass;
    };
    const Case cases[] = {{"no mass set", std::nullopt, 1.0f}, {"mass set", 5.0f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->Scenes().CreateScene("Test");
        Node* node = MakeNode("Body");
        node->SetPosition({0, 3, 0});
        auto* rb = node->AddComponent<Rigidbody2D>();  // no collider
        rb->SetMass(c.mass);
        auto* counter = node->AddComponent<StepCounter>();
        Step(1, 0);
        EXPECT_FLOAT_EQ(rb->SimulatedMass(), c.expectedMass);
        StepSeconds(0.5f);
        float dt = Time::FixedDeltaTime();
        EXPECT_NEAR(node->Position().y, Integrated(3, 0, PhysicsWorld::DEFAULT_GRAVITY.y, counter->steps, dt), 1e-3f);
    }
}

// The first body keeps its place and the later one stays out of the simulation, so the node never
// has two bodies driving it.
TEST_F(RigidbodyTest, SecondRigidbodyOnANodeIsRefusedWithAWarning) {
    Rigidbody2D* first = MakeDynamicBox("Body", {0, 0, 0}, {1, 1});
    auto* second = first->GetNode()->AddComponent<Rigidbody2D>();
    EXPECT_TRUE(first->IsSimulated());
    EXPECT_FALSE(second->IsSimulated());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "more than one Rigidbody2D"));
    EXPECT_EQ(World().BodyCount(), 1u);
}

}  // namespace
}  // namespace bs::test
