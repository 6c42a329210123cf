#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "tests/game/scroller/ScrollerFixture.h"

namespace bs {
namespace {

// An endless menu list as the main menu uses one: five 800-wide panels 1000 apart, a seam as wide
// as any other gap (wrap distance 5000), page dots and previous/next buttons.
class PanelGliderEndlessListTest : public test::ScrollerFixture {
protected:
    static constexpr float STEP = 1000;

    PanelGlider* BuildMenuList(int start, std::function<void(PanelGlider&)> extra = {}) {
        pagination = MakeNode("Pagination", canvasNode);
        for (int i = 0; i < 5; ++i) AddDot();
        Node* prevNode = MakeNode("Previous", canvasNode);
        prevNode->AddComponent<Image>();
        previous = prevNode->AddComponent<Button>();
        Node* nextNode = MakeNode("Next", canvasNode);
        nextNode->AddComponent<Image>();
        next = nextNode->AddComponent<Button>();
        return Build(5, [=, this](PanelGlider& g) {
            g.startingPanel = start;
            g.infinitelyScroll = true;
            g.infiniteScrollingEndSpacing = 0.25f;
            g.pagination = pagination;
            g.previousButton = previous;
            g.nextButton = next;
            if (extra) extra(g);
        });
    }
    void AddDot() {
        Node* dot = MakeNode(("Dot " + std::to_string(pagination->ChildCount())).c_str(), pagination);
        dot->AddComponent<Image>();
        dot->AddComponent<Toggle>();
    }
    // The node nearest the viewport centre, looked up by position rather than by index.
    Node* CentralPanel() const {
        Node* best = nullptr;
        float bestD = 1e9f;
        for (size_t i = 0; i < glider->Panels().size(); ++i) {
            float d = std::fabs(glider->DisplacementFromCenter(int(i)).x);
            if (d < bestD) {
                bestD = d;
                best = glider->Panels()[i].Get();
            }
        }
        return best;
    }
    // Clicks a button and lets the glide finish.
    void Press(Button* b) {
        b->onClick.Invoke();
        Step(90);
    }

    Node* pagination = nullptr;
    Button* previous = nullptr;
    Button* next = nullptr;
};

// A list that has wrapped keeps naming each panel by its own index through a new setup, an add and
// a remove: the starting panel, the target, the dots and the buttons all mean the same panel.
TEST_F(PanelGliderEndlessListTest, PanelsKeepTheirOwnOrderAfterWrapping) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<int> order;  // panel i of the list afterwards is panelNodes[order[i]]; -1: the new copy
    };
    Node* extra = nullptr;
    const Case cases[] = {
        {"Setup",
         [this] {
             glider->startingPanel = glider->TargetPanel();
             glider->Setup();
         },
         {0, 1, 2, 3, 4}},
        {"AddToBack",
         [&, this] {
             AddDot();
             glider->AddToBack(extra);
         },
         {0, 1, 2, 3, 4, -1}},
        {"Remove(3)",
         [this] {
             Object::DestroyImmediate(pagination->Child(4));
             glider->Remove(3);
         },
         {0, 1, 2, 4}},
    };
    for (const Case& c : cases) {
        if (scroller) {
            Object::DestroyImmediate(scroller);
            Object::DestroyImmediate(pagination);
            Object::DestroyImmediate(previous->GetNode());
            Object::DestroyImmediate(next->GetNode());
            panelNodes.clear();
        }
        BuildMenuList(2);
        extra = MakeNode("Extra", canvasNode);
        extra->AddComponent<Image>();
        // Three times "next" from panel 2 goes round the end: panels 0 and 1 wrap to the right.
        for (int i = 0; i < 3; ++i) Press(next);
        ASSERT_EQ(glider->TargetPanel(), 0) << c.what;
        ASSERT_EQ(CentralPanel(), panelNodes[0]) << c.what;
        ASSERT_NE(content->Child(0), panelNodes[0]) << c.what << ": the row has wrapped";

        c.change();
        Step(90);
        ASSERT_EQ(glider->NumberOfPanels(), int(c.order.size())) << c.what;
        for (size_t i = 0; i < c.order.size(); ++i) {
            Node* expected = c.order[i] >= 0 ? panelNodes[size_t(c.order[i])] : nullptr;
            if (expected) {
                EXPECT_EQ(glider->Panels()[i].Get(), expected) << c.what << ": panel " << i;
            } else {
                EXPECT_EQ(std::count(panelNodes.begin(), panelNodes.end(), glider->Panels()[i].Get()), 0)
                    << c.what << ": panel " << i << " is the new copy";
            }
        }
        EXPECT_EQ(glider->Panels()[size_t(glider->TargetPanel())].Get(), panelNodes[0]) << c.what;
        EXPECT_EQ(CentralPanel(), panelNodes[0]) << c.what << ": the view stays on the same panel";
        EXPECT_TRUE(glider->Toggles()[size_t(glider->TargetPanel())]->IsOn()) << c.what;
        Press(next);
        EXPECT_EQ(CentralPanel(), panelNodes[1]) << c.what << ": next is still the panel after it";
        Press(previous);
        Press(previous);
        Node* before = c.order.back() >= 0 ? panelNodes[size_t(c.order.back())] : glider->Panels().back().Get();
        EXPECT_EQ(CentralPanel(), before) << c.what << ": previous from the first goes round to the last";
    }
}

// The list opens with its neighbours on both sides, so the first previous (or next at the last
// panel) glides the short way, straight to the panel beside it.
TEST_F(PanelGliderEndlessListTest, OpensWithWrappedNeighboursAndTheFirstStepGoesTheShortWay) {
    struct Case {
        int start;
        bool forward;
        int expectedTarget;
    };
    const Case cases[] = {{0, false, 4}, {4, true, 0}, {2, false, 1}, {2, true, 3}};
    for (const Case& c : cases) {
        if (scroller) {
            Object::DestroyImmediate(scroller);
            Object::DestroyImmediate(pagination);
            Object::DestroyImmediate(previous->GetNode());
            Object::DestroyImmediate(next->GetNode());
            panelNodes.clear();
        }
        BuildMenuList(c.start);
        // Right after setup, before any frame moved the content: a neighbour one step each side.
        int left = (c.start + 4) % 5, right = (c.start + 1) % 5;
        EXPECT_NEAR(glider->DisplacementFromCenter(left).x, -STEP, 0.01f) << "start " << c.start;
        EXPECT_NEAR(glider->DisplacementFromCenter(right).x, STEP, 0.01f) << "start " << c.start;
        float x = content->AnchoredPosition().x;
        float direction = c.forward ? -1.0f : 1.0f;  // the content moves against the step
        (c.forward ? next : previous)->onClick.Invoke();
        EXPECT_EQ(glider->TargetPanel(), c.expectedTarget);
        float travelled = 0;
        for (int f = 0; f < 90; ++f) {
            Step();
            float nx = content->AnchoredPosition().x;
            EXPECT_GE((nx - x) * direction, -1e-3f) << "start " << c.start << ", frame " << f << ": never backwards";
            travelled += std::fabs(nx - x);
            x = nx;
        }
        EXPECT_EQ(glider->CurrentPanel(), c.expectedTarget) << "start " << c.start;
        EXPECT_NEAR(glider->DisplacementFromCenter(c.expectedTarget).x, 0, 0.5f);
        EXPECT_NEAR(travelled, STEP, 1) << "start " << c.start << ": one step, no detour";
    }
}

// A jump straight onto a panel (snapping speed x frame time >= 1) brings a wrapped panel into view:
// it is shown, whatever frame the wrap happened in.
TEST_F(PanelGliderEndlessListTest, APanelWrappedIntoViewAfterAnInstantSnapIsShown) {
    for (int target : {4, 0}) {
        if (scroller) {
            Object::DestroyImmediate(scroller);
            Object::DestroyImmediate(pagination);
            Object::DestroyImmediate(previous->GetNode());
            Object::DestroyImmediate(next->GetNode());
            panelNodes.clear();
        }
        BuildMenuList(2, [](PanelGlider& g) {
            g.useOcclusionCulling = true;
            g.snappingSpeed = 60;
        });
        Step(5);
        glider->GoToPanel(target);
        Step(5);
        ASSERT_NEAR(glider->DisplacementFromCenter(target).x, 0, 1e-3f);
        // Shown exactly when within a panel size plus half the viewport (800 + 400) of the centre.
        for (int i = 0; i < 5; ++i) {
            float d = glider->DisplacementFromCenter(i).x;
            EXPECT_EQ(panelNodes[size_t(i)]->ActiveSelf(), std::fabs(d) <= 1200)
                << "target " << target << ", panel " << i << " at " << d;
        }
        int neighbour = target == 4 ? 0 : 4;
        EXPECT_NEAR(std::fabs(glider->DisplacementFromCenter(neighbour).x), STEP, 1e-3f) << "wrapped beside the target";
    }
}

}  // namespace
}  // namespace bs
