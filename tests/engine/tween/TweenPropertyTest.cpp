/*
 * Checks that node tweens and getter/setter tweens move the right property along the right path.
 * The fixture builds a child under a turned, scaled and sized parent, so that a tween working in
 * the wrong space gives a wrong number. Each test starts linear tweens of known length, steps to a
 * fraction of it, compares with the interpolated value, then mostly steps on to the end. Rotation
 * gets its own test because angles read back from a node are wrapped into a full turn.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Node.h"
#include "tests/engine/tween/TweenFixture.h"

namespace bs {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class TweenPropertyTest : public test::TweenFixture {
protected:
    // A transformed parent with a rect, so world, local and anchored positions all differ.
    Node* parent = MakeNode("parent");
    // Members are initialised in declaration order, so parent has to stay declared above child.
    Node* child = MakeNode("child", parent);
    // The quarter turn and the scale of 2 separate world values from local ones. Both child
    // anchors sit on one corner of the parent's rect, which separates the anchored position from
    // the local one.
    TweenPropertyTest() {
        parent->SetLocalPosition({2, 1, 0});
        parent->SetLocalScale({2, 2, 1});
        parent->SetLocalEulerAngles({0, 0, 90});
        parent->SetSizeDelta({200, 100});
        child->SetAnchorMin({0, 0});
        child->SetAnchorMax({0, 0});
        child->SetAnchoredPosition3D({10, 20, 3});
    }
};

TEST_F(TweenPropertyTest, EachNodeTweenMovesItsOwnPropertyFromItsCurrentValue) {
    struct Case {
        const char* name;
        std::function<Vector3(Node*)> read;
        std::function<TweenHandle(Node*, Vector3)> make;
        Vector3 to;
    };
    // Drops z for the anchored tween that takes a Vector2; its reader puts 0 back, so one table
    // type fits all cases.
    auto xy = [](Vector3 v) { return Vector2{v.x, v.y}; };
    const Case cases[] = {
        {"Position",
         [](Node* n) { return n->Position(); },
         [](Node* n, Vector3 to) { return Tweens::Position(n, to, 1); },
         {-3, 4, 5}},
        {"LocalPosition",
         [](Node* n) { return n->LocalPosition(); },
         [](Node* n, Vector3 to) { return Tweens::LocalPosition(n, to, 1); },
         {-3, 4, 5}},
        {"AnchoredPosition",
         [](Node* n) { return Vector3(n->AnchoredPosition(), 0); },
         [xy](Node* n, Vector3 to) { return Tweens::AnchoredPosition(n, xy(to), 1); },
         {-30, 40, 0}},
        {"AnchoredPosition3D",
         [](Node* n) { return n->AnchoredPosition3D(); },
         [](Node* n, Vector3 to) { return Tweens::AnchoredPosition3D(n, to, 1); },
         {-30, 40, -7}},
        {"LocalScale",
         [](Node* n) { return n->LocalScale(); },
         [](Node* n, Vector3 to) { return Tweens::LocalScale(n, to, 1); },
         {0.5f, 3, 1}},
        {"LocalRotation",
         [](Node* n) { return n->LocalEulerAngles(); },
         [](Node* n, Vector3 to) { return Tweens::LocalRotation(n, to, 1); },
         {0, 0, 60}},
        {"Rotation (world)",
         [](Node* n) { return n->Rotation().EulerAngles(); },
         [](Node* n, Vector3 to) { return Tweens::Rotation(n, to, 1); },
         {0, 0, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The LocalRotation case leaves the child at 60, which under the parent's 90 is already
        // the world target of 150. Resetting to 10 gives the world case a real path, from 100
        // through 125 to 150.
        child->SetLocalEulerAngles({0, 0, 10});
        // Read afresh for each case, since the earlier cases have moved the same child.
        Vector3 start = c.read(child);
        c.make(child, c.to).SetEase(Ease::Linear);
        Step(1, 0.5f);
        ExpectNear(c.read(child), (start + c.to) * 0.5f);
        Step(1, 0.5f);
        ExpectNear(c.read(child), c.to);
    }
}

// The x tween goes from 10 to 50, so it is at 30 when the shorter y tween ends at -20. During the
// second half x runs alone and must not write back an old y.
TEST_F(TweenPropertyTest, AnchoredXAndYTweensShareANodeAndKeepTheOtherAxis) {
    Tweens::AnchoredPositionX(child, 50, 1).SetEase(Ease::Linear);
    Tweens::AnchoredPositionY(child, -20, 0.5f).SetEase(Ease::Linear);
    Step(1, 0.5f);
    EXPECT_NEAR(child->AnchoredPosition().x, 30, 1e-4f);
    EXPECT_EQ(child->AnchoredPosition().y, -20);
    Step(1, 0.5f);
    EXPECT_EQ(child->AnchoredPosition(), Vector2(50, -20));
    EXPECT_EQ(child->AnchoredPosition3D().z, 3) << "z is kept";
}

TEST_F(TweenPropertyTest, RotationsRunFromSignedStartAnglesWithoutShortestPath) {
    child->SetLocalEulerAngles({0, 0, -30});  // reads back as 330
    // The start is taken as -30, so halfway is -15, which reads back as 345. Starting from the
    // wrapped 330 would pass 165.
    Tweens::LocalRotation(child, {0, 0, 0}, 1).SetEase(Ease::Linear);
    Step(1, 0.5f);
    EXPECT_NEAR(child->LocalEulerAngles().z, 345, 1e-3f) << "-30 -> 0 passes -15, not 165";
    Step(1, 0.5f);

    // Start and target are the same orientation, so a shortest-path tween would not move at all.
    // Here a quarter of the time gives 90 and three quarters give 270.
    Tweens::LocalRotation(child, {0, 0, 360}, 1).SetEase(Ease::Linear);
    Step(1, 0.25f);
    EXPECT_NEAR(child->LocalEulerAngles().z, 90, 1e-3f);
    Step(1, 0.5f);
    EXPECT_NEAR(child->LocalEulerAngles().z, 270, 1e-3f) << "a full turn, the long way";
}

// The lambdas hold references to these locals, and the two half-second steps finish all four
// tweens before the locals go out of scope. Halfway values are plain averages per component, such
// as y from 2 to -2 giving 0 and blue from 0 to 0.5 giving 0.25.
TEST_F(TweenPropertyTest, GetterSetterTweensCoverEveryValueType) {
    float f = 1;
    Vector2 v2{1, 2};
    Vector3 v3{1, 2, 3};
    Color color{1, 0, 0, 0};
    Tweens::To(
        parent, [&] { return f; }, [&](float v) { f = v; }, 3, 1)
        .SetEase(Ease::Linear);
    Tweens::To(
        parent, [&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{3, -2}, 1)
        .SetEase(Ease::Linear);
    Tweens::To(
        parent, [&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3{3, -2, 0}, 1)
        .SetEase(Ease::Linear);
    Tweens::ToColor(
        parent, [&] { return color; }, [&](Color c) { color = c; }, Color{0, 1, 0.5f, 1}, 1)
        .SetEase(Ease::Linear);
    Step(1, 0.5f);
    EXPECT_NEAR(f, 2, 1e-5f);
    EXPECT_NEAR(v2.x, 2, 1e-5f);
    EXPECT_NEAR(v2.y, 0, 1e-5f);
    ExpectNear(v3, {2, 0, 1.5f});
    EXPECT_NEAR(color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(color.b, 0.25f, 1e-5f);
    EXPECT_NEAR(color.a, 0.5f, 1e-5f);
    Step(1, 0.5f);
    EXPECT_EQ(f, 3);
    EXPECT_EQ(v2, Vector2(3, -2));
    EXPECT_EQ(v3, Vector3(3, -2, 0));
    EXPECT_EQ(color, Color(0, 1, 0.5f, 1));
}

}  // namespace
}  // namespace bs
