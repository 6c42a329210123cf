/*
 * Plays pointer presses, moves and releases through the UI event system and checks which
 * components hear them, in what order and with what data. The listeners write to the fixture's
 * list through a global pointer, which the fixture sets on construction and clears on destruction.
 * A test builds nodes, attaches listeners and steps the engine once before it sends input. After
 * that each raw pointer change needs its own Step to be delivered, while Click does its own
 * stepping.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

using test::UiFixture;

// One recorded event. The data is a copy, so a test can still read the pointer state of an early
// event after later ones have been sent.
struct Heard {
    std::string what;  // "tag.event"
    PointerEventData data;
};
// Listeners are made by AddComponent without arguments, so they reach the running test's list
// through this pointer. It is null outside a test.
std::vector<Heard>* g_heard = nullptr;

// The handler interfaces are left to the subclasses, because the set of interfaces a component
// implements decides which events stop at its node.
class Listener : public Component {
public:
    std::string tag = "?";
    bool throwOnEvent = false;

protected:
    // Records first and throws second, so a failing handler still shows up in the list.
    void Hear(const char* event, const PointerEventData& e) {
        g_heard->push_back({tag + "." + event, e});
        if (throwOnEvent) throw std::runtime_error("handler failed");
    }
};

// Press, release and click, but no drag.
class PressListener : public Listener,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
public:
    void OnPointerDown(PointerEventData& e) override { Hear("down", e); }
    void OnPointerUp(PointerEventData& e) override { Hear("up", e); }
    void OnPointerClick(PointerEventData& e) override { Hear("click", e); }
};

// Takes clicks only, so a press or release on its node has to look for a handler further up.
class ClickListener : public Listener, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData& e) override { Hear("click", e); }
};

// Takes drags only, so a node can be the drag target while another one is the pressed node.
class DragListener : public Listener, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData& e) override { Hear("begin", e); }
    void OnDrag(PointerEventData& e) override { Hear("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Hear("end", e); }
};

class EventRoutingTest : public UiFixture {
protected:
    EventRoutingTest() { g_heard = &heard; }
    // The body runs before the list is destroyed, so the pointer never refers to a dead list while
    // the base fixture is torn down.
    ~EventRoutingTest() override { g_heard = nullptr; }

    // T has to derive from Listener for the tag. The component is returned so that a test can
    // disable it or make it throw.
    template <class T>
    T* Listen(Node* node, const char* tag) {
        auto* l = node->AddComponent<T>();
        l->tag = tag;
        return l;
    }
    std::vector<std::string> HeardNames() const {
        std::vector<std::string> out;
        for (auto& h : heard) out.push_back(h.what);
        return out;
    }
    // Gives the first match or null. The pointer goes into the vector, so it is good only until
    // the next event is recorded or the list is cleared.
    const Heard* Find(const std::string& what) const {
        for (auto& h : heard)
            if (h.what == what) return &h;
        return nullptr;
    }
    std::vector<Heard> heard;
};

using Names = std::vector<std::string>;

// Both components on the button hear one event, in the order they were added, before the next
// event goes out. The panel has the same handlers but hears nothing, because the search stops at
// the button.
TEST_F(EventRoutingTest, EveryHandlerOnTheNearestHandlingNodeHearsTheEvent) {
    Node* panel = MakeNode("Panel", canvasNode);
    Listen<PressListener>(panel, "panel");
    Node* button = AddImage("Button", panel)->GetNode();
    Listen<PressListener>(button, "a");
    Listen<PressListener>(button, "b");
    Step();
    Click(At(0, 0));
    EXPECT_EQ(HeardNames(), (Names{"a.down", "b.down", "a.up", "b.up", "a.click", "b.click"}));
}

// Each kind of event looks for its own handler, so one click on the icon ends up split between two
// nodes.
TEST_F(EventRoutingTest, EventsPassUpPastNodesWithoutAnEnabledHandler) {
    Node* panel = MakeNode("Panel", canvasNode);
    Listen<PressListener>(panel, "panel");
    Node* mid = MakeNode("Mid", panel);
    Listen<PressListener>(mid, "mid")->SetEnabled(false);
    Node* icon = AddImage("Icon", mid)->GetNode();
    Listen<ClickListener>(icon, "icon");
    Step();
    Click(At(0, 0));
    // Down and up have no handler on the icon and a disabled one on Mid: they reach the panel.
    EXPECT_EQ(HeardNames(), (Names{"panel.down", "panel.up", "icon.click"}));
    ASSERT_NE(Find("panel.down"), nullptr);
    // The pressed node is the one whose handler took the down, not the graphic that was hit.
    EXPECT_EQ(Find("panel.down")->data.pointerPress, panel);
}

// The threshold is a straight-line distance and has to be exceeded: 10 pixels is still a click, 11
// is a drag.
TEST_F(EventRoutingTest, DragStartsOnlyPastTenPixels) {
    struct Case {
        Vector2 move;
        bool drags;
    };
    // The diagonals show that the axes are not tested apart: (7, 7) is about 9.9 pixels long and
    // stays a click, (8, 8) is about 11.3 and drags, though neither axis reaches 10.
    const Case cases[] = {{{9, 0}, false},  {{10, 0}, false}, {{11, 0}, true},
                          {{0, -11}, true}, {{7, 7}, false},  {{8, 8}, true}};
    Node* item = AddImage("Item", nullptr)->GetNode();
    Listen<PressListener>(item, "item");
    Listen<DragListener>(item, "item");
    Step();
    for (const Case& c : cases) {
        // Find returns the first match, so events of the case before would be taken for this
        // one's.
        heard.clear();
        PointerDown(At(0, 0));
        Step();
        PointerMove(At(c.move.x, c.move.y));
        Step();
        PointerUp();
        Step();
        SCOPED_TRACE(std::to_string(c.move.x) + ", " + std::to_string(c.move.y));
        EXPECT_EQ(Find("item.begin") != nullptr, c.drags);
        EXPECT_EQ(Find("item.end") != nullptr, c.drags);
        EXPECT_EQ(Find("item.click") != nullptr, !c.drags) << "a click only without a drag";
        EXPECT_NE(Find("item.up"), nullptr);
    }
}

// Press and release are each resolved to a handling node, and a click needs both to give the same
// one. B has a click handler but was never pressed, so a release over it brings it nothing.
TEST_F(EventRoutingTest, ClickNeedsTheReleaseOverThePressedNode) {
    Node* a = AddImage("A", nullptr, {-100, 0})->GetNode();
    Listen<PressListener>(a, "a");
    // Lies over the middle of A, so the pointer hits this child and the search for a handler goes
    // up to A.
    AddImage("A child", a, {0, 0}, {40, 40});  // no handler of its own
    Node* b = AddImage("B", nullptr, {100, 0})->GetNode();
    Listen<PressListener>(b, "b");
    Step();

    PointerDown(At(-100, 0));
    Step();
    PointerUp(At(100, 0));
    Step();
    EXPECT_EQ(HeardNames(), (Names{"a.down", "a.up"})) << "the up goes to the pressed node; no click anywhere";

    heard.clear();
    PointerDown(At(-100, 0));
    Step();
    PointerMove(At(100, 0));  // away and back: without a drag handler there is no drag
    Step();
    PointerUp(At(-100, 0));
    Step();
    EXPECT_EQ(HeardNames(), (Names{"a.down", "a.up", "a.click"})) << "released over A's child counts as A";
}

// The press stays with the item while the drag goes to the list above it, and both components
// there hear each drag event. The drag also cancels the click: the item gets its up, then the list
// gets its end, and no click follows.
TEST_F(EventRoutingTest, DragGoesToTheNearestDragHandlerAboveThePressedGraphic) {
    Node* list = AddImage("List", nullptr, {0, 0}, {600, 200})->GetNode();
    Listen<DragListener>(list, "list");
    Listen<DragListener>(list, "snap");  // a scroll view and a snapping list on one node
    Node* item = AddImage("Item", list)->GetNode();
    Listen<PressListener>(item, "item");
    Step();

    PointerDown(At(0, 0));
    Step();
    // 5 pixels from the press is under the threshold, so nothing is sent, but the position still
    // counts as the last one seen.
    PointerMove(At(5, 0));
    Step();
    // 20 pixels from the press starts the drag. Begin and the first drag event are both sent in
    // this one step.
    PointerMove(At(20, 0));
    Step();
    Step();  // no movement: no drag event
    PointerMove(At(30, 4));
    Step();
    PointerUp(At(30, 4));
    Step();
    EXPECT_EQ(HeardNames(), (Names{"item.down", "list.begin", "snap.begin", "list.drag", "snap.drag", "list.drag",
                                   "snap.drag", "item.up", "list.end", "snap.end"}));
    const Heard* begin = Find("list.begin");
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->data.pressPosition, At(0, 0));
    EXPECT_EQ(begin->data.position, At(20, 0));
    // Measured from the last move, not from the press: 20 - 5 = 15.
    EXPECT_EQ(begin->data.delta, (Vector2{15, 0}));
    EXPECT_TRUE(begin->data.dragging);
    EXPECT_EQ(begin->data.pointerDrag, list);
    EXPECT_EQ(begin->data.pointerPress, item);
    // Entry 7 is the item's up and entry 5 the list's second drag. Find would give the first drag
    // instead.
    EXPECT_EQ(heard[7].data.pointerPress, item);
    EXPECT_EQ(heard[5].data.delta, (Vector2{10, 4})) << "the second drag: since the last event";
    EXPECT_FALSE(EventSystem::Current().IsDragging());
}

// A disabled handler does not hold the drag back; the search goes on to the parent as if it were
// not there.
TEST_F(EventRoutingTest, DisabledDragHandlerLetsAnOuterOneTakeTheDrag) {
    Node* outer = AddImage("Outer", nullptr, {0, 0}, {600, 600})->GetNode();
    Listen<DragListener>(outer, "outer");
    Node* inner = AddImage("Inner", outer)->GetNode();
    Listen<DragListener>(inner, "inner")->SetEnabled(false);
    Step();
    // No node here handles a press, and the drag must start all the same.
    PointerDown(At(0, 0));
    Step();
    PointerMove(At(50, 0));
    Step();
    PointerUp();
    Step();
    EXPECT_EQ(HeardNames(), (Names{"outer.begin", "outer.drag", "outer.end"}));
}

// Each handler call is guarded on its own, so an exception from the first component stops neither
// the second one nor the events that follow.
TEST_F(EventRoutingTest, AThrowingHandlerIsLoggedAndTheOthersStillHear) {
    Node* n = AddImage("Item", nullptr)->GetNode();
    Listen<PressListener>(n, "first")->throwOnEvent = true;
    Listen<PressListener>(n, "second");
    Step();
    Click(At(0, 0));
    EXPECT_EQ(HeardNames(),
              (Names{"first.down", "second.down", "first.up", "second.up", "first.click", "second.click"}));
    // One for each of down, up and click; the second component never throws.
    EXPECT_EQ(log->Count(LogLevel::Exception), 3u);
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "handler failed"));
}

TEST_F(EventRoutingTest, NothingIsSentForEmptySpaceOrWhileDisabled) {
    Node* n = AddImage("Item", nullptr)->GetNode();
    Listen<PressListener>(n, "item");
    Step();
    Click(At(300, 300));
    EventSystem::Current().SetEnabled(false);
    Click(At(0, 0));
    EXPECT_TRUE(heard.empty());
    // Only the new click is heard: the one made while the system was disabled is dropped, not kept
    // for later.
    EventSystem::Current().SetEnabled(true);
    Click(At(0, 0));
    EXPECT_EQ(HeardNames(), (Names{"item.down", "item.up", "item.click"}));
}

// The list is the drag target and the item, its child, is the pressed node, so destroying the list
// takes both away in the middle of a drag.
TEST_F(EventRoutingTest, DestroyingThePressedNodeMidPressIsSafe) {
    Node* list = AddImage("List", nullptr, {0, 0}, {600, 200})->GetNode();
    Listen<DragListener>(list, "list");
    Node* item = AddImage("Item", list)->GetNode();
    Listen<PressListener>(item, "item");
    Step();
    PointerDown(At(0, 0));
    Step();
    PointerMove(At(40, 0));
    Step();
    Object::DestroyImmediate(list);
    PointerMove(At(60, 0));
    Step();
    PointerUp();
    Step();
    // After the destruction there is no further drag, no up and no end, and the log has to stay
    // free of errors too.
    EXPECT_EQ(HeardNames(), (Names{"item.down", "list.begin", "list.drag"}));
    EXPECT_EQ(log->Count(LogLevel::Error) + log->Count(LogLevel::Exception), 0u);
}

}  // namespace
}  // namespace bs
