/*
 * Exercises how a PanelGlider reacts to its configuration and to panels that come and go while it
 * runs: validation, pagination toggles, arrow buttons, and adding and removing by index. The tests
 * build a list through the shared fixture, with a lambda that fills in the glider's fields, and
 * then check target, child order, positions and logged errors. The fixture's log, scroller and
 * panelNodes are shared within a test, so a test that builds more than once destroys the old
 * scroller and empties panelNodes before the next build. The last test does its changes in the
 * middle of a pointer drag, frame by frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "tests/game/scroller/ScrollerFixture.h"

namespace bs {
namespace {

// The rich-text tag is part of the logged text, so the expected messages below have to carry it
// too.
const std::string PREFIX = "<b>[PanelGlider]</b> ";

class PanelGliderConfigTest : public test::ScrollerFixture {
protected:
    // Makes one toggle per dot under the canvas rather than under the scroller. Destroying the
    // scroller therefore leaves the pagination standing, and a test that builds again has to
    // destroy it itself.
    Node* MakePagination(int toggles) {
        Node* pag = MakeNode("Pagination", canvasNode);
        for (int i = 0; i < toggles; ++i) {
            Node* t = MakeNode(("Dot " + std::to_string(i)).c_str(), pag);
            t->AddComponent<Image>();
            t->AddComponent<Toggle>();
        }
        return pag;
    }
    // Looks at error entries only; the same text logged at another level does not count.
    bool Logged(const std::string& text) const { return log->Contains(LogLevel::Error, text); }
};

TEST_F(PanelGliderConfigTest, ValidationMessagesThenInvalidConfiguration) {
    struct Case {
        int toggles;  // -1: no pagination
        float snappingSpeed;
        bool mismatch, negative;
    };
    // Against five panels: three toggles fail the count check, no pagination skips it, and a speed
    // of -1 fails the other. The third row breaks both rules and expects both messages, so the
    // first failure must not cut validation short. The last row is valid and expects silence.
    const Case cases[] = {{3, 10, true, false}, {-1, -1, false, true}, {3, -1, true, true}, {5, 10, false, false}};
    for (const Case& c : cases) {
        // Messages of the case before would otherwise satisfy the checks for this one.
        log->Clear();
        if (scroller) Object::DestroyImmediate(scroller);
        panelNodes.clear();
        Node* pag = c.toggles >= 0 ? MakePagination(c.toggles) : nullptr;
        Build(5, [&](PanelGlider& g) {
            g.pagination = pag;
            g.snappingSpeed = c.snappingSpeed;
        });
        // Without pagination this text would speak of -1 toggles; it is then only used to show
        // that no such message was logged.
        std::string mismatch =
            PREFIX + "The number of Toggles should be equivalent to the number of Panels. There are currently " +
            std::to_string(c.toggles) +
            " Toggles and 5 Panels. If you are adding Panels dynamically during runtime, please "
            "update your pagination to reflect the number of Panels you will have before adding.";
        EXPECT_EQ(Logged(mismatch), c.mismatch);
        EXPECT_EQ(Logged(PREFIX + "Snapping speed cannot be negative."), c.negative);
        bool invalid = c.mismatch || c.negative;
        // A bad configuration switches the scroller off with one more error; nothing is thrown.
        EXPECT_EQ(Logged(PREFIX + "Invalid configuration."), invalid);
        EXPECT_EQ(log->Count(LogLevel::Exception), 0u);
        EXPECT_EQ(glider->Enabled(), !invalid);
        // Not set up: the panels keep the positions they were made with.
        EXPECT_EQ(panelNodes[1]->AnchoredPosition().x == 1400, !invalid);
        // Every entry above Info level, whichever check wrote it, has to name the scroller's node
        // as its context.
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
    // Switching a dot on by code navigates just as a click would. The dot of the target is on and
    // locked, so the lock moves from dot 0 to dot 3 along with the target.
    glider->Toggles()[3]->SetIsOn(true);
    EXPECT_EQ(glider->TargetPanel(), 3);
    EXPECT_FALSE(glider->Toggles()[0]->IsOn());
    EXPECT_FALSE(glider->Toggles()[3]->Interactable());
    EXPECT_TRUE(glider->Toggles()[0]->Interactable());
    // With navigation off a dot no longer steers the list: switching on dot 1 leaves the target at
    // 3.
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
    // Build has already set the glider up once, so this is the second pass over the same buttons.
    // Had it added a second listener to each, one click on next would go from 2 to 4 instead of 3.
    glider->Setup();
    next->onClick.Invoke();
    EXPECT_EQ(glider->TargetPanel(), 3);
    prev->onClick.Invoke();
    prev->onClick.Invoke();
    EXPECT_EQ(glider->TargetPanel(), 1) << "each click moves one panel: one listener per button";
}

// An arrow that cannot lead anywhere is hidden: at the ends of a list that does not wrap, both on a list
// of one panel, never on an endless list; it shows again once the target or the list's length moves.
TEST_F(PanelGliderConfigTest, ArrowsHideWhereTheyLeadNowhere) {
    struct Case {
        const char* list;
        int panels;
        bool endless;
        int target;
        bool previousShown, nextShown;
    };
    const Case cases[] = {
        {"first of five", 5, false, 0, false, true}, {"middle of five", 5, false, 2, true, true},
        {"last of five", 5, false, 4, true, false},  {"one panel", 1, false, 0, false, false},
        {"endless, first", 5, true, 0, true, true},  {"endless, last", 5, true, 4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Node* prevNode = MakeNode("Prev", canvasNode);
        prevNode->AddComponent<Image>();
        auto* prev = prevNode->AddComponent<Button>();
        Node* nextNode = MakeNode("Next", canvasNode);
        nextNode->AddComponent<Image>();
        auto* next = nextNode->AddComponent<Button>();
        Build(c.panels, [&](PanelGlider& g) {
            g.previousButton = prev;
            g.nextButton = next;
            g.infinitelyScroll = c.endless;
            g.startingPanel = c.target;
        });
        EXPECT_EQ(prevNode->ActiveSelf(), c.previousShown) << "opened there";
        EXPECT_EQ(nextNode->ActiveSelf(), c.nextShown) << "opened there";
        // Goes away and comes back so that the arrows are worked out by navigation too, not just
        // left as set-up put them. For "first of five" the target runs 0, 2, 0: the previous arrow
        // has to appear and hide again.
        glider->GoToPanel(c.panels > 2 ? 2 : 0);
        glider->GoToPanel(c.target);
        EXPECT_EQ(prevNode->ActiveSelf(), c.previousShown) << "gone there";
        EXPECT_EQ(nextNode->ActiveSelf(), c.nextShown) << "gone there";
        Object::DestroyImmediate(scroller);
        Object::DestroyImmediate(prevNode);
        Object::DestroyImmediate(nextNode);
        panelNodes.clear();
    }
    // The last panel targeted, then a panel added behind it: there is somewhere to go again.
    Node* nextNode = MakeNode("Next", canvasNode);
    nextNode->AddComponent<Image>();
    auto* next = nextNode->AddComponent<Button>();
    Build(3, [&](PanelGlider& g) {
        g.nextButton = next;
        g.startingPanel = 2;
    });
    EXPECT_FALSE(nextNode->ActiveSelf());
    glider->AddToBack(panelNodes[0]);
    EXPECT_TRUE(nextNode->ActiveSelf());
    // The target is still panel 2, which is the last of three once more, so the arrow has to hide
    // again without any navigation.
    glider->RemoveFromBack();
    EXPECT_FALSE(nextNode->ActiveSelf());
}

TEST_F(PanelGliderConfigTest, AddAndRemoveReportBadIndicesAndKeepTheTarget) {
    Build(5, [](PanelGlider& g) { g.startingPanel = 3; });
    // A panel already in the list serves as the template. The count still grows from 5 to 6 below,
    // so Add brings in a new panel rather than moving this one.
    Node* extra = panelNodes[0];
    glider->Add(extra, -1);
    EXPECT_TRUE(Logged(PREFIX + "Index must be an integer from 0 to 5."));
    // Adding has one more valid index than removing: with five panels, 5 appends and 6 is out of
    // range, while Remove stops at 4.
    glider->Add(extra, 6);
    EXPECT_EQ(glider->NumberOfPanels(), 5);
    glider->Remove(5);
    EXPECT_TRUE(Logged(PREFIX + "Index must be an integer from 0 to 4."));
    EXPECT_EQ(glider->NumberOfPanels(), 5);

    // The target is followed by node as well as by index, since an index alone cannot tell whether
    // the same panel is still meant. The index runs 3, then 4 after the insertion at 1, stays 4
    // when a new panel takes that place, and returns to 3 after Remove(1).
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
    // Fetched before the removal, while it is still second to last; with six panels that is child
    // 4, which becomes the last of five.
    Node* beforeLast = content->Child(size_t(glider->NumberOfPanels() - 2));
    glider->RemoveFromBack();  // the targeted last panel: the new last one is targeted
    EXPECT_EQ(glider->TargetPanel(), glider->NumberOfPanels() - 1);
    EXPECT_EQ(content->Child(size_t(glider->TargetPanel())), beforeLast);
}

TEST_F(PanelGliderConfigTest, AddAndRemoveNeedAutomaticLayoutAndPanels) {
    Build(2, [](PanelGlider& g) { g.automaticallyLayout = false; });
    glider->Add(panelNodes[0], 0);
    EXPECT_TRUE(
        Logged(PREFIX + "\"Automatic Layout\" must be enabled for content to be dynamically added during runtime."));
    glider->Remove(0);
    EXPECT_TRUE(
        Logged(PREFIX + "\"Automatic Layout\" must be enabled for content to be dynamically removed during runtime."));
    EXPECT_EQ(glider->NumberOfPanels(), 2);
    // Unlike the validation errors, which name the scroller, these two carry an empty context. The
    // checks above have already shown that both entries exist, so the loop cannot pass by finding
    // nothing.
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
    // The log was not cleared between the two builds: two errors came from the list without
    // automatic layout and two from the empty one. An empty list thus reports once per call, with
    // no index error on top.
    EXPECT_EQ(log->Count(LogLevel::Error), 4u);
}

// Adding or removing a panel while the finger drags the list leaves the row under the finger: the
// panel nearest the centre stays where it is and goes on following the pointer.
TEST_F(PanelGliderConfigTest, AddAndRemoveDuringADragKeepTheRowUnderTheFinger) {
    struct Case {
        const char* what;
        std::function<void(PanelGlider&, Node* extra)> change;
        int removed;           // index into the built panels of the one removed, -1: none
        bool endless = false;  // an endless list opened on panel 0: panels 3 and 4 wrapped to its left
    };
    const Case cases[] = {
        {"AddToFront", [](PanelGlider& g, Node* e) { g.AddToFront(e); }, -1},
        {"AddToBack", [](PanelGlider& g, Node* e) { g.AddToBack(e); }, -1},
        {"Add at the target", [](PanelGlider& g, Node* e) { g.Add(e, 2); }, -1},
        {"Remove(0)", [](PanelGlider& g, Node*) { g.Remove(0); }, 0},
        {"Remove(4)", [](PanelGlider& g, Node*) { g.Remove(4); }, 4},
        {"Remove the panel under the finger", [](PanelGlider& g, Node*) { g.Remove(2); }, 2},
        {"AddToFront, endless", [](PanelGlider& g, Node* e) { g.AddToFront(e); }, -1, true},
        {"Remove(4), endless", [](PanelGlider& g, Node*) { g.Remove(4); }, 4, true},
    };
    for (const Case& c : cases) {
        if (scroller) Object::DestroyImmediate(scroller);
        panelNodes.clear();
        Build(5, [&](PanelGlider& g) {
            g.startingPanel = c.endless ? 0 : 2;
            g.infinitelyScroll = c.endless;
            g.infiniteScrollingEndSpacing = 0.25f;
        });
        Node* extra = MakeNode("Extra");  // a template outside the canvas, away from the finger
        extra->AddComponent<Image>();
        const Vector2 start{960, 540};
        PointerDown(start);
        Step();
        for (int i = 1; i <= 6; ++i) {
            // Six moves of 50 bring the pointer 300 to the left, less than half the 1000 between
            // panels, so the panel the list opened on is still the nearest to the centre.
            PointerMove(start - Vector2{50.0f * float(i), 0});
            Step();
        }
        // Without a drag under way the rest of the case would prove nothing, so the test stops
        // here.
        ASSERT_TRUE(glider->Dragging()) << c.what;
        // The surviving panel nearest the centre, and where it stands.
        Node* held = nullptr;
        float heldX = 1e9f;
        // Pairs glider index i with panelNodes[i], which holds only until the change below shifts
        // the indices. A panel about to be removed is passed over, because it could not be found
        // again afterwards; Remove(2) therefore holds on to a neighbour.
        for (int i = 0; i < 5; ++i) {
            if (i == c.removed) continue;
            float d = glider->DisplacementFromCenter(i).x;
            if (std::fabs(d) < std::fabs(heldX)) {
                heldX = d;
                held = panelNodes[size_t(i)];
            }
        }
        // Finds the panel by node because its index may have changed: AddToFront turns index 2
        // into 3. The lambda returns a value, which rules out a fatal ASSERT, so a missing panel
        // is recorded as a failure and 0 is returned.
        auto displacementOf = [&](Node* n) {
            for (size_t i = 0; i < glider->Panels().size(); ++i)
                if (glider->Panels()[i].Get() == n) return glider->DisplacementFromCenter(int(i)).x;
            ADD_FAILURE() << c.what << ": the held panel left the list";
            return 0.0f;
        };
        c.change(*glider, extra);
        Step();
        EXPECT_NEAR(displacementOf(held), heldX, 1) << c.what << ": no jump under the finger";
        // The pointer goes from 300 to 400 left of its start, so the held panel has to move a
        // further 100 left.
        PointerMove(start - Vector2{400, 0});
        Step();
        EXPECT_NEAR(displacementOf(held), heldX - 100, 2) << c.what << ": it still follows the finger";
        PointerUp(start - Vector2{400, 0});
        Step(120);
        EXPECT_NEAR(glider->DisplacementFromCenter(glider->CurrentPanel()).x, 0, 0.5f)
            << c.what << ": settles on a panel";
        // The template has no parent in the scroller, so destroying the scroller for the next case
        // would not remove it.
        Object::DestroyImmediate(extra);
    }
}

}  // namespace
}  // namespace bs
