/*
 * Checks that a box collider's world shape follows its node through moves, scales, turns and size
 * changes, as seen by camera-ray queries. Each FollowCase pairs one change with probe points; the
 * parameterised test builds a canvas and character, probes, applies the change, then probes again
 * before and after further steps. Two fixture tests then cover a box shrunk to nothing and grown
 * back, and fitting a box to a rect whose pivot is a corner.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace bs::test {
namespace {

// The fixture's camera shows 10 world units over 1080 pixels, so one UI unit is also one screen
// pixel.
constexpr float UI = 1.0f / 108.0f;  // one UI unit in world units under the canvas

// A canvas-like parent scaled 1/108 with one character node whose box is 108 x 108 UI units:
// one world unit, centred on the world origin until a case moves something.
struct FollowCase {
    // Becomes the suffix of the gtest name, so it must be unique and free of spaces and
    // punctuation.
    std::string name;
    std::function<void(Node& canvas, Node& character, BoxCollider2D& box)> change;
    // True then false shows that the old place was left, false then true that the new one was
    // reached; false twice marks a spot the change must not reach.
    struct Probe {
        Vector2 world;
        bool hitBefore;
        bool hitAfter;
    };
    std::vector<Probe> probes;
};

class ColliderFollowTest : public PhysicsFixture, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(ColliderFollowTest, WorldBoxFollowsTheNodeAtOnceAndAfterSteps) {
    const FollowCase& c = GetParam();
    Node* canvas = MakeNode("Canvas");
    canvas->SetLocalScale({UI, UI, UI});
    Node* character = MakeNode("Character", canvas);
    character->SetSizeDelta({108, 108});
    auto* box = character->AddComponent<BoxCollider2D>();
    box->SetSize({108, 108});
    // Steps once first, so the change meets a collider that has already been simulated, not one
    // just made.
    Step(1);

    for (const auto& p : c.probes)
        EXPECT_EQ(HitsCollider(p.world, box), p.hitBefore) << "before, at " << p.world.x << ", " << p.world.y;

    c.change(*canvas, *character, *box);
    // The query itself brings the body up to date: no step needed.
    for (const auto& p : c.probes)
        EXPECT_EQ(HitsCollider(p.world, box), p.hitAfter) << "right after, at " << p.world.x << ", " << p.world.y;
    // Steps keep a static collider where its node is.
    Step(5);
    for (const auto& p : c.probes)
        EXPECT_EQ(HitsCollider(p.world, box), p.hitAfter) << "after steps, at " << p.world.x << ", " << p.world.y;
}

// Probes sit close to the expected edges. Moved to (2, 1), the one-unit box spans x 1.5 to 2.5, so
// 2.4 hits and 2.6 misses.
INSTANTIATE_TEST_SUITE_P(
    Changes, ColliderFollowTest,
    ::testing::Values(
        FollowCase{"AnchoredMove",
                   [](Node&, Node& ch, BoxCollider2D&) { ch.SetAnchoredPosition({216, 108}); },  // to (2, 1)
                   {{{0, 0}, true, false}, {{2.4f, 1.4f}, false, true}, {{2.6f, 1.0f}, false, false}}},
        FollowCase{"ParentScrolls",
                   [](Node& canvas, Node&, BoxCollider2D&) { canvas.SetLocalPosition({-3, 0.5f, 0}); },
                   {{{0, 0}, true, false}, {{-3.4f, 0.9f}, false, true}, {{-2.4f, 0.5f}, false, false}}},
        FollowCase{"NodeScaledTwice",
                   [](Node&, Node& ch, BoxCollider2D&) { ch.SetLocalScale({2, 2, 1}); },
                   {{{0.7f, 0}, false, true}, {{0.9f, -0.9f}, false, true}, {{1.1f, 0}, false, false}}},
        FollowCase{"ParentScaledTwice",
                   [](Node& canvas, Node&, BoxCollider2D&) { canvas.SetLocalScale({2 * UI, 2 * UI, UI}); },
                   {{{0, 0.8f}, false, true}, {{1.1f, 0}, false, false}}},
        FollowCase{"NodeTurned45",
                   [](Node&, Node& ch, BoxCollider2D&) { ch.SetLocalEulerAngles({0, 0, 45}); },
                   // A corner of the square leaves the turned box; a point on the axis enters it.
                   {{{0.45f, 0.45f}, true, false}, {{0.65f, 0}, false, true}}},
        FollowCase{"ParentTurned90WithWideBox",
                   [](Node& canvas, Node&, BoxCollider2D& box) {
                       // The box becomes 2 x 1 units and the canvas turn stands it upright,
                       // reaching 0.5 along x and 1 along y. A lost turn would hit at (0.9, 0) and
                       // miss at (0, 0.9).
                       box.SetSize({216, 108});
                       canvas.SetLocalEulerAngles({0, 0, 90});
                   },
                   {{{0.9f, 0}, false, false}, {{0, 0.9f}, false, true}, {{0.4f, 0}, true, true}}},
        FollowCase{"TurnedUnderStretchedParent",
                   [](Node& canvas, Node& ch, BoxCollider2D&) {
                       // A square turned 45 degrees inside a parent stretched 2:1 is a rhombus
                       // with corners at (+-1.41, 0) and (0, +-0.71).
                       canvas.SetLocalScale({2 * UI, UI, UI});
                       // The parent's stretch applies after this turn, so the result is sheared
                       // and no turned rectangle matches it. At (0.7, 0.4), 0.7 / 1.41 + 0.4 /
                       // 0.71 is about 1.06: over 1, so just outside the slanted edge.
                       ch.SetLocalEulerAngles({0, 0, 45});
                   },
                   {{{1.2f, 0}, false, true},
                    {{0, 0.65f}, false, true},
                    {{0.49f, 0.49f}, true, false},
                    {{0.7f, 0.4f}, false, false}}},
        FollowCase{"MirroredWithOffset",
                   [](Node&, Node& ch, BoxCollider2D& box) {
                       box.SetOffset({27, 0});  // a quarter unit right of the node, before the mirror
                       // The mirror flips the offset too: the centre lands at -0.25 and the box
                       // spans x -0.75 to 0.25. Unmirrored, it would span -0.25 to 0.75 and hit at
                       // 0.7.
                       ch.SetLocalScale({-1, 1, 1});
                   },
                   {{{0.7f, 0}, false, false}, {{-0.7f, 0}, false, true}, {{0.3f, 0}, true, false}}},
        FollowCase{"SizeChanged",
                   [](Node&, Node&, BoxCollider2D& box) { box.SetSize({54, 324}); },
                   {{{0.4f, 0}, true, false}, {{0.2f, 1.4f}, false, true}}},
        FollowCase{"ScaledToZero",
                   [](Node&, Node& ch, BoxCollider2D&) { ch.SetLocalScale({0, 0, 1}); },
                   {{{0, 0}, true, false}}}),
    [](const auto& info) { return info.param.name; });

class ColliderShapeTest : public PhysicsFixture {};

TEST_F(ColliderShapeTest, BoxScaledToNothingLeavesTheWorldAndComesBackWhenItGrows) {
    Node* canvas = MakeNode("Canvas");
    canvas->SetLocalScale({UI, UI, UI});
    BoxCollider2D* box = MakeBox("Character", {0, 0, 0}, {108, 108}, canvas);
    Node* character = box->GetNode();
    EXPECT_TRUE(box->HasShape());

    character->SetLocalScale({0, 0, 1});  // a pop-in tween starts here
    EXPECT_FALSE(box->HasShape());
    EXPECT_FALSE(HitsCollider({0, 0}, box));
    Step(3);
    EXPECT_TRUE(box->IsSimulated()) << "still in the world, only without a shape";

    // Half scale gives a box reaching 0.25 from its centre, hence a hit at 0.2 and a miss at 0.3,
    // with no step in between.
    character->SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_TRUE(box->HasShape());
    EXPECT_TRUE(HitsCollider({0.2f, 0.2f}, box));
    EXPECT_FALSE(HitsCollider({0.3f, 0}, box));
}

TEST_F(ColliderShapeTest, FitToRectMatchesTheDrawnRectForAnyPivot) {
    Node* canvas = MakeNode("Canvas");
    canvas->SetLocalScale({UI, UI, UI});
    Node* character = MakeNode("Character", canvas);
    character->SetSizeDelta({216, 108});
    character->SetPivot({0, 0});  // the rect spans (0, 0) to (216, 108): world (0, 0) to (2, 1)
    auto* box = character->AddComponent<BoxCollider2D>();
    // With the pivot in the lower left corner the rect's centre is half its size away, so the
    // offset must be (216 / 2, 108 / 2), in local units.
    box->FitToRect();
    ExpectNear(box->Size(), {216, 108}, 1e-4f);
    ExpectNear(box->Offset(), {108, 54}, 1e-4f);

    EXPECT_TRUE(HitsCollider({1.9f, 0.9f}, box));
    EXPECT_TRUE(HitsCollider({0.1f, 0.1f}, box));
    EXPECT_FALSE(HitsCollider({-0.1f, 0.5f}, box));
    EXPECT_FALSE(HitsCollider({1, 1.1f}, box));
}

}  // namespace
}  // namespace bs::test
