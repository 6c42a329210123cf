#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

using test::UiFixture;

class CanvasTest : public UiFixture {};

// The camera, not the UI code, says where a world point shows on screen.
Vector2 OnScreen(const Camera& cam, const Node& node, Vector2 local) {
    // The point is in the node's own space, at z 0 on its plane, so the node's full transform is
    // part of the check.
    Vector3 s = cam.WorldToScreenPoint(node.TransformPoint({local.x, local.y, 0}));
    return {s.x, s.y};
}

// A scene canvas fills the game view: the whole window in landscape, the window's width at 4:3 with
// bars above and below in a taller window, and the part above a banner's strip. A covering canvas (a
// loading cover, an ad) always fills the whole window. Either way 108 UI units make one world unit
// and the camera, not the UI code, says where the corners show.
TEST_F(CanvasTest, RootCanvasFillsTheGameViewOrWithCoversWindowTheWindowAtOneWorldUnitPer108UiUnits) {
    struct Case {
        int width, height, inset;
        Rect view;  // screen pixels, origin bottom-left
    };
    const Case cases[] = {
        {1920, 1080, 0, {0, 0, 1920, 1080}},    {1280, 720, 0, {0, 0, 1280, 720}},
        {1024, 768, 0, {0, 0, 1024, 768}},      {2560, 1080, 0, {0, 0, 2560, 1080}},
        {1080, 1920, 0, {0, 555, 1080, 810}},  // portrait: 4:3 across the width, centred
        {768, 1024, 0, {0, 224, 768, 576}},     {1000, 1000, 0, {0, 125, 1000, 750}},
        {1280, 720, 100, {0, 100, 1280, 620}},  // a banner's strip at the bottom
        {1024, 768, 107, {0, 107, 1024, 661}},  {768, 1024, 142, {0, 295, 768, 576}},
        {1280, 720, 5000, {0, 360, 1280, 360}},  // a strip never takes more than half
    };
    Node* coverNode = MakeNode("Cover");
    Canvas* cover = coverNode->AddComponent<Canvas>();
    cover->coversWindow = true;
    for (const Case& c : cases) {
        engine->SetScreenSize(c.width, c.height);
        engine->SetBottomInset(c.inset);
        Step();
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " inset " + std::to_string(c.inset));
        const Rect& view = engine->GameViewRect();
        EXPECT_EQ(view, c.view) << view.x << ", " << view.y << ", " << view.width << " x " << view.height;
        for (auto [node, area] :
             {std::pair{canvasNode, c.view}, std::pair{coverNode, Rect{0, 0, float(c.width), float(c.height)}}}) {
            SCOPED_TRACE(node->Name());
            Rect r = node->GetRect();
            EXPECT_NEAR(r.height, 1080, 1e-3f);
            EXPECT_NEAR(r.width, 1080.0f * area.width / area.height, 1e-2f);
            EXPECT_NEAR(node->LossyScale().x * c.view.height / area.height, 1.0f / 108.0f, 1e-7f);
            EXPECT_NEAR(node->Position().z, 0, 1e-5f);
            Vector2 lo = OnScreen(*camera, *node, r.min());
            Vector2 hi = OnScreen(*camera, *node, r.max());
            EXPECT_NEAR(lo.x, area.x, 1e-2f);
            EXPECT_NEAR(lo.y, area.y, 1e-2f);
            EXPECT_NEAR(hi.x, area.x + area.width, 1e-2f);
            EXPECT_NEAR(hi.y, area.y + area.height, 1e-2f);
        }
    }
}

TEST_F(CanvasTest, StretchedChildrenFollowAScreenResize) {
    Node* bar = MakeNode("Bar", canvasNode);
    // The anchors span the parent's top edge and a size delta of 0 adds nothing, so the bar is as
    // wide as the canvas. The pivot on its top edge makes local (0, 0) a point of that edge, which
    // the last check relies on.
    bar->SetAnchorMin({0, 1});
    bar->SetAnchorMax({1, 1});
    bar->SetPivot({0.5f, 1});
    bar->SetSizeDelta({0, 100});
    Step();
    EXPECT_NEAR(bar->GetRect().width, 1920, 1e-3f);
    engine->SetScreenSize(1440, 1080);  // 4:3
    Step();
    EXPECT_NEAR(bar->GetRect().width, 1440, 1e-3f);
    EXPECT_NEAR(OnScreen(*camera, *bar, {0, 0}).y, 1080, 1e-2f) << "still pinned to the top edge";
}

TEST_F(CanvasTest, FollowsTheCameraPositionAndSize) {
    cameraNode->SetLocalPosition({3, -2, -10});
    // Orthographic size is half the visible height, so 20 world units now cover 1080 UI units,
    // 2/108 each. The canvas grows in the world while its rect keeps its size in units.
    camera->orthographicSize = 10;  // twice the world on screen
    Step();
    Vector3 p = canvasNode->Position();
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.y, -2, 1e-5f);
    EXPECT_NEAR(p.z, 0, 1e-5f);
    EXPECT_NEAR(canvasNode->LossyScale().y, 2.0f / 108.0f, 1e-7f);
    EXPECT_NEAR(canvasNode->GetRect().height, 1080, 1e-3f);
    Vector2 hi = OnScreen(*camera, *canvasNode, canvasNode->GetRect().max());
    EXPECT_NEAR(hi.x, 1920, 1e-2f);
    EXPECT_NEAR(hi.y, 1080, 1e-2f);
}

TEST_F(CanvasTest, NestedCanvasLeavesLayoutAlone) {
    Node* panel = MakeNode("Panel", canvasNode);
    panel->SetSizeDelta({300, 200});
    panel->SetAnchoredPosition({50, -40});
    panel->SetLocalScale({2, 2, 1});
    auto* nested = panel->AddComponent<Canvas>();
    nested->overrideSorting = true;
    // Only a root canvas is fitted to the screen. Several frames are run so that a fit applied to
    // the nested one, even late, would show in the values below.
    Step(3);
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_TRUE(canvas->IsRootCanvas());
    EXPECT_EQ(panel->SizeDelta(), (Vector2{300, 200}));
    EXPECT_EQ(panel->AnchoredPosition(), (Vector2{50, -40}));
    EXPECT_EQ(panel->LocalScale(), (Vector3{2, 2, 1}));
}

TEST_F(CanvasTest, WorldSpaceCanvasKeepsItsOwnPlacement) {
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    canvasNode->SetPosition({4, 1, 2});
    canvasNode->SetLocalScale({0.01f, 0.01f, 1});
    canvasNode->SetSizeDelta({400, 300});
    // In world space mode the frames must leave size, position and scale as set here, unlike the
    // fitted root canvas in the tests above.
    Step(2);
    EXPECT_EQ(canvasNode->SizeDelta(), (Vector2{400, 300}));
    EXPECT_NEAR(canvasNode->Position().x, 4, 1e-6f);
    EXPECT_NEAR(canvasNode->LossyScale().x, 0.01f, 1e-7f);
}

// Root A (order 0): a, a/a1, a/over (nested, override 5), a/over/o1, a/plain (nested, no override), b
// Root B (order -1): c
class SortKeyTest : public UiFixture {
protected:
    SortKeyTest() {
        a = AddImage("a", nullptr)->GetNode();
        a1 = AddImage("a1", a)->GetNode();
        over = AddImage("over", a)->GetNode();
        overCanvas = over->AddComponent<Canvas>();
        overCanvas->overrideSorting = true;
        overCanvas->sortingOrder = 5;
        o1 = AddImage("o1", over)->GetNode();
        plain = AddImage("plain", a)->GetNode();
        plain->AddComponent<Canvas>()->sortingOrder = 99;  // ignored without overrideSorting
        b = AddImage("b", nullptr)->GetNode();
        // Made without a parent, so its canvas is a second root and competes with the first by
        // sorting order alone.
        Node* rootB = MakeNode("CanvasB");
        rootB->AddComponent<Canvas>()->sortingOrder = -1;
        c = AddImage("c", rootB)->GetNode();
        Step();
    }
    // Checks an expected back-to-front order in two ways, by sorting on the keys and by asking
    // DrawsBefore about pairs.
    void ExpectOrder(const std::vector<Node*>& expected) {
        std::vector<Node*> sorted = expected;
        // Starting from the reverse order makes ties visible: a stable sort leaves equal keys as
        // they were, so two nodes with the same key would come out the wrong way round.
        std::reverse(sorted.begin(), sorted.end());
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](Node* x, Node* y) { return Canvas::SortKeyOf(x) < Canvas::SortKeyOf(y); });
        std::vector<std::string> names, want;
        for (Node* n : sorted) names.push_back(n->Name());
        for (Node* n : expected) want.push_back(n->Name());
        EXPECT_EQ(names, want);
        // All pairs are tried in both directions, and each node against itself, so the relation
        // has to be strict: a node does not draw before itself.
        for (size_t i = 0; i < expected.size(); ++i)
            for (size_t j = 0; j < expected.size(); ++j)
                EXPECT_EQ(Canvas::DrawsBefore(expected[i], expected[j]), i < j)
                    << expected[i]->Name() << " vs " << expected[j]->Name();
    }
    Node *a, *a1, *over, *o1, *plain, *b, *c;
    Canvas* overCanvas;
};

TEST_F(SortKeyTest, CanvasOrderFirstThenHierarchy) {
    EXPECT_EQ(Canvas::SortKeyOf(o1).sortingOrder, 5);
    EXPECT_EQ(Canvas::SortKeyOf(plain).sortingOrder, 0);
    EXPECT_EQ(Canvas::SortKeyOf(c).sortingOrder, -1);
    // Order -1 comes first, then the nodes at 0 in hierarchy order, then the branch at 5. The 99
    // on plain has no effect, so it stays between a1 and b.
    ExpectOrder({c, a, a1, plain, b, over, o1});
}

TEST_F(SortKeyTest, SiblingMovesAndOverrideChangesReorder) {
    b->SetAsFirstSibling();
    // Without its override, over falls back to order 0 and its place among a's children, ahead of
    // plain. No step is run, so the keys must reflect both changes at once.
    overCanvas->overrideSorting = false;
    ExpectOrder({c, b, a, a1, over, o1, plain});
}

TEST_F(SortKeyTest, CanvasAddedAndRemovedAtRunTime) {
    // A character being revealed is lifted above everything, then put back.
    auto* lift = a1->AddComponent<Canvas>();
    lift->overrideSorting = true;
    lift->sortingOrder = 10000;
    Step();
    ExpectOrder({c, a, plain, b, over, o1, a1});
    // Destroy takes effect by the end of the next step, unlike DestroyImmediate in the test below,
    // so the order is compared after it.
    Object::Destroy(lift);
    Step();
    EXPECT_EQ(a1->GetComponent<Canvas>(), nullptr);
    ExpectOrder({c, a, a1, plain, b, over, o1});
}

TEST_F(SortKeyTest, RuntimeCanvasDecidesWhichGraphicThePointerHits) {
    // a1 and b overlap at the centre; b is later in the hierarchy, so it is on top...
    EXPECT_EQ(EventSystem::Current().Raycast(At(0, 0))->GetNode(), o1) << "o1 sorts at 5";
    // Deactivating over takes its child o1 out of the hit test too, which leaves the graphics at
    // order 0.
    over->SetActive(false);
    EXPECT_EQ(EventSystem::Current().Raycast(At(0, 0))->GetNode(), b);
    // ...until a1 gets a canvas of its own above everything.
    auto* lift = a1->AddComponent<Canvas>();
    lift->overrideSorting = true;
    lift->sortingOrder = 10000;
    EXPECT_EQ(EventSystem::Current().Raycast(At(0, 0))->GetNode(), a1);
    // No step follows, so the raycast must drop the removed canvas at once and go back to
    // hierarchy order.
    Object::DestroyImmediate(lift);
    EXPECT_EQ(EventSystem::Current().Raycast(At(0, 0))->GetNode(), b);
}

}  // namespace
}  // namespace bs
