/*
 * Checks which graphic is found under a screen point, given drawing order, canvas sorting,
 * blocking settings and transforms. Most tests ask the event system through HitAt; the transform
 * tests also ask a graphic directly whether it contains the point. Positions are written in UI
 * units from the canvas centre and turned into screen points by At. New nodes get a Step before
 * the first query.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

using test::UiFixture;

class RaycastTest : public UiFixture {
protected:
    // Gives the node instead of the graphic, and null for a miss, so hits and misses can be
    // compared in the same way.
    Node* HitAt(Vector2 p) {
        Graphic* g = EventSystem::Current().Raycast(p);
        return g ? g->GetNode() : nullptr;
    }
};

// The back image reaches 200 units each way from the centre, the front one covers x from 50 to 150
// and the child x from -150 to -50. So (0, 150) meets only the back and (300, 0) meets nothing.
TEST_F(RaycastTest, PicksTheTopMostGraphic) {
    Image* back = AddImage("back", nullptr, {0, 0}, {400, 400});
    Image* front = AddImage("front", nullptr, {100, 0}, {100, 100});
    Image* child = AddImage("child", back->GetNode(), {-100, 0}, {100, 100});
    Step();
    EXPECT_EQ(HitAt(At(100, 0)), front->GetNode()) << "later sibling";
    EXPECT_EQ(HitAt(At(-100, 0)), child->GetNode()) << "child over its parent";
    EXPECT_EQ(HitAt(At(0, 150)), back->GetNode());
    EXPECT_EQ(HitAt(At(300, 0)), nullptr);

    std::vector<Graphic*> all;
    // The list runs from the top down and holds only what lies under the point, so the front image
    // is not in it.
    EventSystem::Current().RaycastAll(At(-100, 0), all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], child);
    EXPECT_EQ(all[1], back);

    // A later root canvas with a lower sorting order stays below.
    Node* under = MakeNode("Under");
    under->AddComponent<Canvas>()->sortingOrder = -1;
    AddImage("below", under, {100, 0}, {100, 100});
    Node* over = MakeNode("Over");
    // Sorting order goes before everything inside the canvases: this image covers the same spot as
    // the child and now wins there.
    over->AddComponent<Canvas>()->sortingOrder = 1;
    Image* above = AddImage("above", over, {-100, 0}, {100, 100});
    Step();
    EXPECT_EQ(HitAt(At(100, 0)), front->GetNode());
    EXPECT_EQ(HitAt(At(-100, 0)), above->GetNode());
}

// Each case switches the top image off in a different way, and the pointer must then reach the
// image below.
TEST_F(RaycastTest, SkipsGraphicsThatDoNotTakeThePointer) {
    struct Case {
        const char* what;
        std::function<void(Image& top)> apply;
    };
    const Case cases[] = {
        {"raycast target off", [](Image& t) { t.SetRaycastTarget(false); }},
        {"inactive node", [](Image& t) { t.GetNode()->SetActive(false); }},
        {"inactive parent", [](Image& t) { t.GetNode()->Parent()->SetActive(false); }},
        {"disabled graphic", [](Image& t) { t.SetEnabled(false); }},
        {"group not blocking",
         [](Image& t) { t.GetNode()->Parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
    };
    for (const Case& c : cases) {
        Image* bottom = AddImage("bottom", nullptr);
        // Gives the top image a parent of its own, so a case can deactivate that parent or put a
        // group on it without touching the bottom image.
        Node* holder = MakeNode("holder", canvasNode);
        Image* top = AddImage("top", holder);
        Step();
        // Proves that the top image was in the way, so the change of hit below can only come from
        // the case.
        ASSERT_EQ(HitAt(At(0, 0)), top->GetNode());
        c.apply(*top);
        // There is no Step after the change: a query has to see the current state, not that of the
        // last frame.
        EXPECT_EQ(HitAt(At(0, 0)), bottom->GetNode()) << c.what;
        // The next case adds its own pair, so leftovers would lie under the same point.
        Object::DestroyImmediate(bottom->GetNode());
        Object::DestroyImmediate(holder);
    }
}

// The points lie close to the edges. Stretched by (2, 3) the bar reaches 200 by 30 from the
// centre, so (195, 25) is in and (205, 0) is out. Turned 60 degrees about y its half width shrinks
// to 100 * cos 60 = 50, so 45 is in and 55 is out.
TEST_F(RaycastTest, HitsFollowRotationScaleAndMirroring) {
    struct Case {
        const char* what;
        Vector3 euler;
        Vector3 scale;
        Vector2 inside, outside;  // UI units from the centre
    };
    // A 200 x 20 bar centred on the canvas.
    const Case cases[] = {
        {"plain", {0, 0, 0}, {1, 1, 1}, {95, 0}, {0, 15}},
        {"quarter turn", {0, 0, 90}, {1, 1, 1}, {0, 95}, {95, 0}},
        {"eighth turn", {0, 0, 45}, {1, 1, 1}, {60, 60}, {60, -60}},
        {"stretched", {0, 0, 0}, {2, 3, 1}, {195, 25}, {205, 0}},
        {"mirrored", {0, 0, 0}, {-1, 1, 1}, {-95, 5}, {0, 12}},
        {"flipped half way", {0, 60, 0}, {1, 1, 1}, {45, 0}, {55, 0}},
    };
    Image* bar = AddImage("bar", nullptr, {0, 0}, {200, 20});
    for (const Case& c : cases) {
        bar->GetNode()->SetLocalEulerAngles(c.euler);
        bar->GetNode()->SetLocalScale(c.scale);
        Step();
        EXPECT_TRUE(bar->ContainsScreenPoint(At(c.inside.x, c.inside.y), *camera)) << c.what;
        EXPECT_FALSE(bar->ContainsScreenPoint(At(c.outside.x, c.outside.y), *camera)) << c.what;
    }
    // Turned edge-on it has no area left to hit, not even on its centre line.
    bar->GetNode()->SetLocalScale({1, 1, 1});
    bar->GetNode()->SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(bar->ContainsScreenPoint(At(0, 0), *camera));
}

// The parent's turn has to move the hit area, and the camera's shift must cancel out because the
// canvas moves with it. The place where the image would be without the turn is checked to be
// empty.
TEST_F(RaycastTest, FollowsARotatedParentAndAMovedCamera) {
    Node* arm = MakeNode("arm", canvasNode);
    arm->SetLocalEulerAngles({0, 0, 90});
    Image* hand = AddImage("hand", arm, {300, 0}, {50, 50});  // the parent turns it to (0, 300)
    cameraNode->SetLocalPosition({2, 0, -10});                // the canvas follows the camera
    Step();
    EXPECT_EQ(HitAt(At(0, 300)), hand->GetNode());
    EXPECT_EQ(HitAt(At(300, 0)), nullptr);
    EXPECT_TRUE(hand->ContainsScreenPoint(At(0, 300), *camera));
}

// The hover state is brought up to date by the Step after a move, with no button pressed, and is
// cleared again once the pointer leaves.
TEST_F(RaycastTest, ReportsWhatIsUnderThePointer) {
    Image* img = AddImage("img", nullptr);
    PointerMove(At(0, 0));
    Step();
    EXPECT_TRUE(EventSystem::Current().IsPointerOverGraphic());
    EXPECT_EQ(EventSystem::Current().CurrentHit(), img);
    PointerMove(At(200, 0));
    Step();
    EXPECT_FALSE(EventSystem::Current().IsPointerOverGraphic());
    EXPECT_EQ(EventSystem::Current().CurrentHit(), nullptr);
}

}  // namespace
}  // namespace bs
