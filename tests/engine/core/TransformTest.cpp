/*
 * Checks the placement maths and the tree rules of nodes: world placement across a change of
 * parent, anchored positions inside a parent's rect, sibling order, handles to destroyed nodes and
 * refused cycles. The first two tests run tables of cases through the same steps, and the anchored
 * one converts there and back so that both directions must agree.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "tests/support/EngineFixture.h"

namespace bs {
namespace {

using TransformTest = test::EngineFixture;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementUnderScaledAndRotatedParents) {
    struct Case {
        Vector3 fromPos, fromScale;
        float fromRotZ;
        Vector3 toPos, toScale;
        float toRotZ;
    };
    // Each case turns about z and scales x and y alike, so no shear arises and the world scale can
    // be kept. In the first, the child's world position (2, 1, 0.5) becomes ((2, 1, 0.5) - (5, -2,
    // 1)) / 2 = (-1.5, 1.5, -0.25) under b.
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, 0, {5, -2, 1}, {2, 2, 2}, 0},
        {{3, 4, 0}, {0.5f, 0.5f, 1}, 30, {-1, 2, 0}, {1.0f / 108, 1.0f / 108, 1.0f / 108}, -45},
        {{1, 1, 1}, {2, 2, 2}, 90, {0, 0, 0}, {3, 3, 3}, 180},
    };
    for (const Case& c : cases) {
        Node* a = MakeNode("a");
        a->SetLocalPosition(c.fromPos);
        a->SetLocalScale(c.fromScale);
        a->SetLocalEulerAngles({0, 0, c.fromRotZ});
        Node* b = MakeNode("b");
        b->SetLocalPosition(c.toPos);
        b->SetLocalScale(c.toScale);
        b->SetLocalEulerAngles({0, 0, c.toRotZ});
        Node* child = MakeNode("child", a);
        child->SetLocalPosition({2, 1, 0.5f});
        child->SetLocalScale({1.5f, 1.5f, 1.5f});
        child->SetLocalEulerAngles({0, 0, 10});
        Vector3 worldPos = child->Position();
        Vector3 worldScale = child->LossyScale();
        float worldAngle = child->Rotation().EulerAngles().z;

        child->SetParent(b, true);
        ExpectNear(child->Position(), worldPos);
        ExpectNear(child->LossyScale(), worldScale);
        // In degrees: the second case keeps 30 + 10 = 40, which is a local angle of 85 under a
        // parent turned by -45.
        EXPECT_NEAR(child->Rotation().EulerAngles().z, worldAngle, 1e-2f);
        EXPECT_EQ(child->Parent(), b);

        // Without keeping the world placement the local values stay and the world one moves.
        Vector3 local = child->LocalPosition();
        child->SetParent(a, false);
        ExpectNear(child->LocalPosition(), local);
    }
}

TEST_F(TransformTest, AnchoredPositionIsRelativeToTheAnchorsWithinTheParentRect) {
    Node* parent = MakeNode("parent");
    // With a centred pivot the rect spans x from -200 to 200 and y from -100 to 100. A local
    // position is the anchor's point in that rect plus the anchored position, so anchor (1, 1)
    // gives (200, 100) + (-5, -5) = (195, 95).
    parent->SetSizeDelta({400, 200});
    parent->SetPivot({0.5f, 0.5f});
    Node* child = MakeNode("child", parent);
    struct Case {
        Vector2 anchor, pivot, anchored;
        Vector3 expectedLocal;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {10, 20, 0}},
        {{0, 0.5f}, {0.5f, 0.5f}, {50, 0}, {-150, 0, 0}},     // left edge is x = -200
        {{0, 0}, {0, 0}, {0, 0}, {-200, -100, 0}},           // bottom-left corner
        {{1, 1}, {0.5f, 0.5f}, {-5, -5}, {195, 95, 0}},      // top-right corner
    };
    for (const Case& c : cases) {
        child->SetAnchorMin(c.anchor);
        child->SetAnchorMax(c.anchor);
        child->SetPivot(c.pivot);
        child->SetAnchoredPosition(c.anchored);
        ExpectNear(child->LocalPosition(), c.expectedLocal);
        // And back: setting the local position gives the anchored one.
        child->SetLocalPosition(c.expectedLocal + Vector3{1, 2, 0});
        EXPECT_NEAR(child->AnchoredPosition().x, c.anchored.x + 1, 1e-4f);
        EXPECT_NEAR(child->AnchoredPosition().y, c.anchored.y + 2, 1e-4f);
    }
    // Stretched anchors: the rect grows with the parent, and children follow a resize.
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 1});
    child->SetSizeDelta({-20, -20});
    // The size is the part of the parent the anchors span plus the size delta: 400 - 20 wide and
    // 200 - 20 high.
    EXPECT_FLOAT_EQ(child->GetRect().width, 380);
    EXPECT_FLOAT_EQ(child->GetRect().height, 180);
    Node* corner = MakeNode("corner", parent);
    corner->SetAnchorMin({1, 1});
    corner->SetAnchorMax({1, 1});
    // Must be read before the resize, so that a world position computed for the old size exists
    // and has to be replaced. The right edge then moves from 200 to 300, since the centred pivot
    // splits the 200 of growth between both sides.
    Vector3 before = corner->Position();
    parent->SetSizeDelta({600, 200});
    EXPECT_NEAR(corner->Position().x - before.x, 100, 1e-4f) << "world cache follows the parent's resize";
}

TEST_F(TransformTest, SiblingOrderIsClampedAndRootsOrderToo) {
    Node* p = MakeNode("p");
    Node* a = MakeNode("a", p);
    Node* b = MakeNode("b", p);
    Node* c = MakeNode("c", p);
    // The order goes from b, c, a to c, b, a at index -5, taken as 0, and to b, a, c at index 99,
    // taken as the last place.
    a->SetAsLastSibling();
    EXPECT_EQ(p->Child(0), b);
    EXPECT_EQ(p->Child(2), a);
    c->SetSiblingIndex(-5);
    EXPECT_EQ(c->SiblingIndex(), 0);
    c->SetSiblingIndex(99);
    EXPECT_EQ(c->SiblingIndex(), 2);
    EXPECT_EQ(p->Child(0), b);
    EXPECT_EQ(p->Child(1), a);
    Node* r2 = MakeNode("r2");
    r2->SetSiblingIndex(0);
    EXPECT_EQ(r2->SiblingIndex(), 0);
    EXPECT_EQ(c->Root(), p);
    EXPECT_EQ(p->Root(), p);
}

TEST_F(TransformTest, RefReadsEmptyAfterDestroyAndDestroyImmediate) {
    Node* a = MakeNode("a");
    Node* child = MakeNode("child", a);
    Ref<Node> ra(a), rc(child);
    Object::Destroy(a);
    EXPECT_TRUE(ra) << "still alive until the end of the frame";
    Step();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc) << "children go with their parent";

    Node* b = MakeNode("b");
    Ref<Node> rb(b);
    Object::DestroyImmediate(b);
    EXPECT_FALSE(rb);
    // A new object reusing the slot is not mistaken for the old one.
    Node* c = MakeNode("c");
    EXPECT_FALSE(rb);
    EXPECT_TRUE(Ref<Node>(c));
}

TEST_F(TransformTest, SetParentRefusesCycles) {
    Node* a = MakeNode("a");
    Node* b = MakeNode("b", a);
    // b is already a child of a, so this would close a loop in which a walk up the parents never
    // ends. The call leaves both nodes as they were.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
}

}  // namespace
}  // namespace bs
