/*
 * Checks what ray and point queries answer about box colliders: which ones they report, in what
 * order, at what distance and on which layer. The tests build boxes through the fixture, query
 * along the camera's ray or one made by hand, and compare the hits with the pointers kept from
 * creation. Others switch colliders off or destroy them and expect the queries and the world's
 * body and collider counts to follow at the right moment. Where a table's cases each build their
 * own boxes, the loop removes them at its end, since a leftover box would answer the next case's
 * query.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace bs::test {
namespace {

class RaycastTest : public PhysicsFixture {
protected:
    // The ray's origin is on the near plane: z = -10 + 0.3.
    static constexpr float ORIGIN_Z = -9.7f;
};

TEST_F(RaycastTest, HitsComeNearestFirstAndFillAtMostTheBuffer) {
    // Three overlapping boxes, made far-near-middle so creation order is not depth order.
    BoxCollider2D* far = MakeBox("z3", {0, 0, 3}, {2, 2});
    BoxCollider2D* near = MakeBox("z1", {0.2f, 0, 1}, {2, 2});
    BoxCollider2D* middle = MakeBox("z2", {0, 0.3f, 2}, {2, 2});
    middle->SetTrigger(true);  // triggers answer queries too
    // Distances run from the ray's origin at z = -9.7, so the boxes at z = 1, 2 and 3 lie at 10.7,
    // 11.7 and 12.7. A limit of 12 therefore keeps two of them and a limit of 10 keeps none.
    struct Case {
        int capacity;
        float distance;
        std::vector<BoxCollider2D*> expected;
    };
    const Case cases[] = {
        {2, Physics2D::INFINITE_DISTANCE, {near, middle}},
        {3, Physics2D::INFINITE_DISTANCE, {near, middle, far}},
        {8, Physics2D::INFINITE_DISTANCE, {near, middle, far}},
        {1, Physics2D::INFINITE_DISTANCE, {near}},
        {8, 12.0f, {near, middle}},  // z = 3 lies 12.7 along the ray
        {8, 10.0f, {}},
    };
    // This point must lie inside all three boxes despite their offsets: near spans x from -0.8 to
    // 1.2 and middle spans y from -0.7 to 1.3.
    Vector2 at{0.1f, 0.1f};
    for (const Case& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", distance " + std::to_string(c.distance));
        RaycastHit2D hits[8];
        int n = Physics2D::GetRayIntersectionNonAlloc(RayThrough(at), hits, c.capacity, c.distance);
        ASSERT_EQ(n, int(c.expected.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(hits[i].collider, c.expected[size_t(i)]) << "hit " << i;
            EXPECT_EQ(hits[i].node, c.expected[size_t(i)]->GetNode());
            EXPECT_NEAR(hits[i].distance, c.expected[size_t(i)]->GetNode()->Position().z - ORIGIN_Z, 1e-4f);
            ExpectNear(hits[i].point, at, 1e-4f);
        }
        // The guard keeps the index inside the array: with capacity 8 there is no element past the
        // capacity to look at.
        if (c.capacity < 8) {
            EXPECT_EQ(hits[c.capacity].collider, nullptr) << "nothing written past the capacity";
        }
    }
}

// The first case is the telling one: near and middle come earlier along the ray, yet a buffer of
// one still receives far. That works only if the layer is filtered before a hit takes up a place;
// filtering a full buffer afterwards would return 0 hits.
TEST_F(RaycastTest, ALayerNumberKeepsOnlyThatLayersCollidersAndOthersInFrontUseNoCapacity) {
    BoxCollider2D* near = MakeBox("near", {0, 0, 1}, {2, 2});
    BoxCollider2D* middle = MakeBox("middle", {0, 0, 2}, {2, 2});
    BoxCollider2D* far = MakeBox("far", {0, 0, 3}, {2, 2});
    BoxCollider2D* farther = MakeBox("farther", {0, 0, 4}, {2, 2});
    near->GetNode()->SetLayer(5);
    middle->GetNode()->SetLayer(5);
    far->GetNode()->SetLayer(9);
    farther->GetNode()->SetLayer(9);
    struct Case {
        int layer, capacity;
        std::vector<BoxCollider2D*> expected;
    };
    const Case cases[] = {
        {9, 1, {far}},  // behind two colliders of another layer
        {9, 4, {far, farther}},
        {5, 4, {near, middle}},
        {7, 4, {}},  // a layer nobody is on
        {Physics2D::ANY_LAYER, 4, {near, middle, far, farther}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.layer) + ", capacity " + std::to_string(c.capacity));
        RaycastHit2D hits[4];
        int n = Physics2D::GetRayIntersectionNonAlloc(RayThrough({0, 0}), hits, c.capacity,
                                                      Physics2D::INFINITE_DISTANCE, c.layer);
        ASSERT_EQ(n, int(c.expected.size()));
        for (int i = 0; i < n; ++i) EXPECT_EQ(hits[i].collider, c.expected[size_t(i)]) << "hit " << i;
    }
}

TEST_F(RaycastTest, EqualDistancesKeepTheOrderCollidersJoinedTheWorld) {
    // Sizes and places vary so the broad phase's tree order differs from the joining order.
    std::vector<BoxCollider2D*> boxes;
    // Every box must still cover x = 0 so that all eight are hit. The smallest, 0.4 wide and
    // centred at x = -0.05, spans -0.25 to 0.15. They share z = 1, so distance cannot decide
    // between them.
    const float sizes[] = {5, 0.4f, 3, 1, 8, 0.6f, 2, 4};
    for (int i = 0; i < 8; ++i) {
        float s = sizes[i];
        boxes.push_back(MakeBox(("b" + std::to_string(i)).c_str(), {0.02f * float(i) - 0.07f, 0, 1}, {s, s}));
    }
    // Runs a new query on each call, so it can be compared before and after the change below. The
    // buffer holds exactly the eight boxes made here.
    auto order = [&] {
        RaycastHit2D hits[8];
        int n = Hits({0, 0}, hits, 8);
        std::vector<BoxCollider2D*> out;
        for (int i = 0; i < n; ++i) out.push_back(hits[i].collider);
        return out;
    };
    EXPECT_EQ(order(), boxes);

    // Leaving and re-joining the world puts a collider last among its equals.
    boxes[0]->SetEnabled(false);
    boxes[0]->SetEnabled(true);
    // The expected order becomes b1 to b7 and then b0.
    std::vector<BoxCollider2D*> rejoined(boxes.begin() + 1, boxes.end());
    rejoined.push_back(boxes[0]);
    EXPECT_EQ(order(), rejoined);
}

TEST_F(RaycastTest, SlantedRayFindsEachColliderWhereItCrossesItsPlane) {
    // A ray at 45 degrees in x-z: it crosses z = 0 at x = 10 and z = 5 at x = 15.
    BoxCollider2D* onPath0 = MakeBox("onPath0", {10, 0, 0}, {1, 1});
    BoxCollider2D* onPath5 = MakeBox("onPath5", {15, 0, 5}, {1, 1});
    MakeBox("besidePath", {0, 0, 0}, {1, 1});       // under the ray's start, but at z = 0 the ray is far
    MakeBox("behindOrigin", {-1, 0, -11}, {3, 3});  // the ray starts past it
    // The direction is normalized, so distances come out in world units: reaching z = 0 takes 10
    // times the square root of 2, about 14.14, not 10. Extended backwards, the line would cross z
    // = -11 at x = -1, the very centre of behindOrigin, so only its negative distance keeps that
    // box out.
    Ray ray{{0, 0, -10}, Vector3{1, 0, 1}.Normalized()};
    RaycastHit2D hits[4];
    int n = Physics2D::GetRayIntersectionNonAlloc(ray, hits, 4);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider, onPath0);
    EXPECT_EQ(hits[1].collider, onPath5);
    EXPECT_NEAR(hits[0].distance, 10 * std::sqrt(2.0f), 1e-3f);
    ExpectNear(hits[1].point, {15, 0}, 1e-3f);
}

TEST_F(RaycastTest, CollidersOutOfTheWorldAreNotHitUntilTheyReturn) {
    struct Case {
        const char* name;
        std::function<void(Node& parent, BoxCollider2D& box, bool out)> toggle;
    };
    const Case cases[] = {
        {"collider disabled", [](Node&, BoxCollider2D& b, bool out) { b.SetEnabled(!out); }},
        {"node inactive", [](Node&, BoxCollider2D& b, bool out) { b.GetNode()->SetActive(!out); }},
        {"parent inactive", [](Node& p, BoxCollider2D&, bool out) { p.SetActive(!out); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = MakeNode("Parent");
        BoxCollider2D* box = MakeBox("Box", {0, 0, 0}, {1, 1}, parent);
        // The body is there for the check after the return: a collider that rejoins the world must
        // be attached to its own node's Rigidbody2D again.
        box->GetNode()->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        ASSERT_TRUE(HitsCollider({0, 0}, box));
        size_t colliders = World().ColliderCount();

        c.toggle(*parent, *box, true);
        EXPECT_FALSE(HitsCollider({0, 0}, box));
        EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
        EXPECT_FALSE(box->IsSimulated());
        EXPECT_EQ(World().ColliderCount(), colliders - 1);

        c.toggle(*parent, *box, false);
        EXPECT_TRUE(HitsCollider({0, 0}, box));
        EXPECT_EQ(box->AttachedRigidbody(), box->GetNode()->GetComponent<Rigidbody2D>());
        // The point query above expects nullptr at the origin while the box is out, so the box of
        // one case must be gone before the next begins.
        Object::DestroyImmediate(parent);
    }
}

TEST_F(RaycastTest, DestroyedCollidersLeaveNoBodyBehind) {
    struct Case {
        const char* name;
        bool deferred;  // Destroy waits for the end of the frame
        std::function<Object*(BoxCollider2D&)> target;
    };
    const Case cases[] = {
        {"node destroyed at frame end", true, [](BoxCollider2D& b) -> Object* { return b.GetNode(); }},
        {"node destroyed at once", false, [](BoxCollider2D& b) -> Object* { return b.GetNode(); }},
        {"parent destroyed at frame end", true, [](BoxCollider2D& b) -> Object* { return b.GetNode()->Parent(); }},
        {"collider destroyed at once", false, [](BoxCollider2D& b) -> Object* { return &b; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = MakeNode("Parent");
        // Some cases destroy the parent themselves and others leave it alive. The Ref tells the
        // two apart at the end of the loop, where the raw pointer could dangle.
        Ref<Node> parentRef(parent);
        BoxCollider2D* box = MakeBox("Box", {0, 0, 0}, {1, 1}, parent);
        Step(1);
        // A collider without a Rigidbody2D still accounts for one body in the world, so its
        // removal has to bring this count down to 0.
        ASSERT_EQ(World().BodyCount(), 1u);
        Object* target = c.target(*box);
        if (c.deferred) {
            Object::Destroy(target);
            EXPECT_TRUE(HitsCollider({0, 0}, box)) << "still there until the frame ends";
            Step(1);
        } else {
            Object::DestroyImmediate(target);
        }
        RaycastHit2D hits[4];
        EXPECT_EQ(Hits({0, 0}, hits, 4), 0);
        EXPECT_EQ(World().BodyCount(), 0u);
        EXPECT_EQ(World().ColliderCount(), 0u);
        Step(2);  // stepping after the removal must not touch freed bodies
        if (parentRef) Object::DestroyImmediate(parentRef.Get());
    }
}

TEST_F(RaycastTest, DestroyingTheNodeOfAFallingBodyRemovesItsBody) {
    Rigidbody2D* body = MakeDynamicBox("Falling", {0, 3, 0}, {1, 1});
    MakeBox("Floor", {0, 0, 0}, {4, 0.5f});
    Step(10);
    // The falling box and its collider count as one body and the floor as the other, so 1 remains
    // after the destruction.
    EXPECT_EQ(World().BodyCount(), 2u);
    Object::DestroyImmediate(body->GetNode());
    EXPECT_EQ(World().BodyCount(), 1u);
    // Nothing is asserted after this; the point is that the world can keep stepping with the floor
    // alone.
    Step(60);
}

TEST_F(RaycastTest, OverlapPointFiltersByLayerAndPicksTheFirstJoined) {
    BoxCollider2D* a = MakeBox("a", {0, 0, 0}, {2, 2});     // -1..1
    BoxCollider2D* b = MakeBox("b", {0.5f, 0, 5}, {2, 2});  // -0.5..1.5
    BoxCollider2D* c = MakeBox("c", {5, 0, 0}, {1, 1});
    b->GetNode()->SetLayer(5);
    c->GetNode()->SetLayer(5);
    struct Case {
        Vector2 point;
        int layer;
        BoxCollider2D* expected;
    };
    // At x = 0.2 both a and b cover the point, so asking for layer 5 passes over a and gives b. At
    // x = 1.2 only b reaches, since a ends at 1. Layer -1 sets no filter, and a layer without a
    // collider at the point gives nullptr, even where another layer has one.
    const Case cases[] = {
        {{0.2f, 0}, -1, a}, {{0.2f, 0}, 5, b}, {{0.2f, 0}, 0, a},       {{0.2f, 0}, 7, nullptr},
        {{1.2f, 0}, -1, b}, {{5, 0.4f}, 5, c}, {{5, 0.4f}, 0, nullptr}, {{9, 9}, -1, nullptr},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Physics2D::OverlapPoint(k.point, k.layer), k.expected)
            << "at " << k.point.x << ", " << k.point.y << " on layer " << k.layer;
    }
}

TEST_F(RaycastTest, NothingToHitAndNoRoomToWriteAreNotErrors) {
    RaycastHit2D hits[2];
    EXPECT_EQ(Hits({0, 0}, hits, 2), 0) << "no collider yet";
    MakeBox("a", {0, 0, 0}, {1, 1});
    EXPECT_EQ(Hits({0, 0}, hits, 0), 0);
    EXPECT_EQ(Physics2D::GetRayIntersectionNonAlloc(RayThrough({0, 0}), nullptr, 4), 0);
    // The same ray with room to write does find the box, so the two zeros before it come from the
    // buffer and not from a miss.
    EXPECT_EQ(Hits({0, 0}, hits, 2), 1);
}

}  // namespace
}  // namespace bs::test
