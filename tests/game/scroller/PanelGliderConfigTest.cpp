#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "tests/game/scroller/ScrollerFixture.h"

namespace bs {
namespace {

const std::string PREFIX = "<b>[PanelGlider]</b> ";

class PanelGliderConfigTest : public test::ScrollerFixture {
protected:
    Node* MakePagination(int toggles) {
        Node* pag = MakeNode("Pagination", canvasNode);
        for (int i = 0; i < toggles; ++i) {
            Node* t = MakeNode(("Dot " + std::to_string(i)).c_str(), pag);
            t->AddComponent<Image>();
            t->AddComponent<Toggle>();
        }
        return pag;
    }
    bool Logged(const std::string& text) const { return log->Contains(LogLevel::Error, text); }
};

TEST_F(PanelGliderConfigTest, ValidationMessagesThenInvalidConfiguration) {
    struct Case {
        int toggles;  // -1: no pagination
        float snappingSpeed;
        bool mismatch, negative;
    };
    const Case cases[] = {{3, 10, true, false}, {-1, -1, false, true}, {3, -1, true, true}, {5, 10, false, false}};
    for (const Case& c : cases) {
        log->Clear();
        if (scroller) Object::DestroyImmediate(scroller);
        panelNodes.clear();
        Node* pag = c.toggles >= 0 ? MakePagination(c.toggles) : nullptr;
        Build(5, [&](PanelGlider& g) {
            g.pagination = pag;
            g.snappingSpeed = c.snappingSpeed;
        });
        std::string mismatch = PREFIX +
                               "The number of Toggles should be equivalent to the number of Panels. There are currently " +
                               std::to_string(c.toggles) +
                               " Toggles and 5 Panels. If you are adding Panels dynamically during runtime, please "
                               "update your pagination to reflect the number of Panels you will have before adding.";
        EXPECT_EQ(Logged(mismatch), c.mismatch);
        EXPECT_EQ(Logged(PREFIX + "Snapping speed cannot be negative."), c.negative);
        bool invalid = c.mismatch || c.negative;
        EXPECT_EQ(log->Contains(LogLevel::Exception, "Invalid configuration."), invalid);
        // Not set up: the panels keep the positions they were made with.
        EXPECT_EQ(panelNodes[1]->AnchoredPosition().x == 1400, !invalid);
        for (auto& e : log->Entries()) {
            if (e.level != LogLevel::Info) {
                EXPECT_EQ(e.context, "Scroller");
            }
        }
        if (pag) Object::DestroyImmediate(pag);
    }
}

TEST_F(PanelGliderConfigTest, PaginationFollowsTheTargetAndNavigates) {
    Node* pag = MakePagination(5);
    Build(5, [&](PanelGlider& g) { g.pagination = pag; });
    ASSERT_EQ(glider->Toggles().size(), 5u);
    EXPECT_TRUE(glider->Toggles()[0]->IsOn());
    EXPECT_FALSE(glider->Toggles()[0]->Interactable());
    glider->Toggles()[3]->SetIsOn(true);
    EXPECT_EQ(glider->TargetPanel(), 3);
    EXPECT_FALSE(glider->Toggles()[0]->IsOn());
    EXPECT_FALSE(glider->Toggles()[3]->Interactable());
    EXPECT_TRUE(glider->Toggles()[0]->Interactable());
    glider->toggleNavigation = false;
    glider->Toggles()[1]->SetIsOn(true);
    EXPECT_EQ(glider->TargetPanel(), 3);
}

TEST_F(PanelGliderConfigTest, ButtonsAreWiredOnceEvenAfterAnotherSetup) {
    Node* prevNode = MakeNode("Prev", canvasNode);
    prevNode->AddComponent<Image>();
    auto* prev = prevNode->AddComponent<Button>();
    Node* nextNode = MakeNode("Next", canvasNode);
    nextNode->AddComponent<Image>();
    auto* next = nextNode->AddComponent<Button>();
    Build(5, [&](PanelGlider& g) {
        g.previousButton = prev;
        g.nextButton = next;
        g.startingPanel = 2;
    });
    glider->Setup();
    next->onClick.Invoke();
    EXPECT_EQ(glider->TargetPanel(), 3);
    prev->onClick.Invoke();
    prev->onClick.Invoke();
    EXPECT_EQ(glider->TargetPanel(), 1) << "each click moves one panel: one listener per button";
}

TEST_F(PanelGliderConfigTest, AddAndRemoveReportBadIndicesAndKeepTheTarget) {
    Build(5, [](PanelGlider& g) { g.startingPanel = 3; });
    Node* extra = panelNodes[0];
    glider->Add(extra, -1);
    EXPECT_TRUE(Logged(PREFIX + "Index must be an integer from 0 to 5."));
    glider->Add(extra, 6);
    EXPECT_EQ(glider->NumberOfPanels(), 5);
    glider->Remove(5);
    EXPECT_TRUE(Logged(PREFIX + "Index must be an integer from 0 to 4."));
    EXPECT_EQ(glider->NumberOfPanels(), 5);

    Node* targeted = content->Child(3);
    glider->Add(extra, 1);  // below the target: the same panel stays targeted
    EXPECT_EQ(glider->NumberOfPanels(), 6);
    EXPECT_EQ(glider->TargetPanel(), 4);
    EXPECT_EQ(content->Child(4), targeted);
    glider->Add(extra, 4);  // at the target: the new panel becomes the target
    EXPECT_EQ(glider->TargetPanel(), 4);
    EXPECT_NE(content->Child(4), targeted);
    glider->Remove(1);  // below the target: the same panel stays targeted
    EXPECT_EQ(glider->TargetPanel(), 3);

    glider->GoToPanel(glider->NumberOfPanels() - 1);
    Node* beforeLast = content->Child(size_t(glider->NumberOfPanels() - 2));
    glider->RemoveFromBack();  // the targeted last panel: the new last one is targeted
    EXPECT_EQ(glider->TargetPanel(), glider->NumberOfPanels() - 1);
    EXPECT_EQ(content->Child(size_t(glider->TargetPanel())), beforeLast);
}

TEST_F(PanelGliderConfigTest, AddAndRemoveNeedAutomaticLayoutAndPanels) {
    Build(2, [](PanelGlider& g) { g.automaticallyLayout = false; });
    glider->Add(panelNodes[0], 0);
    EXPECT_TRUE(Logged(PREFIX + "\"Automatic Layout\" must be enabled for content to be dynamically added during runtime."));
    glider->Remove(0);
    EXPECT_TRUE(Logged(PREFIX + "\"Automatic Layout\" must be enabled for content to be dynamically removed during runtime."));
    EXPECT_EQ(glider->NumberOfPanels(), 2);
    for (auto& e : log->Entries()) {
        if (e.message.find("Automatic Layout") != std::string::npos) {
            EXPECT_EQ(e.context, "") << "logged without context";
        }
    }

    Object::DestroyImmediate(scroller);
    panelNodes.clear();
    Build(0);
    glider->Remove(0);
    EXPECT_TRUE(Logged(PREFIX + "There are no panels to remove."));
    glider->RemoveFromBack();
    EXPECT_EQ(log->Count(LogLevel::Error), 4u);
}

}  // namespace
}  // namespace bs
