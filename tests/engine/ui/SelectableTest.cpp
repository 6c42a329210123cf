/*
 * Checks when buttons and toggles react to a click, which listeners they call and how they show
 * their state. One fixture sets up a button, the other a toggle with a checkmark image that it
 * switches on and off. Clicks are played at the canvas centre through the real pointer path, so
 * blocking is tested together with the event routing. Button::Press and the toggle's setters are
 * called directly as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

using test::UiFixture;

// A scene-file listener target.
class ClickCounter : public Component {
public:
    int count = 0;
    // Called by its registered name from an authored listener, not directly by the tests.
    void Count() { ++count; }
};

class SelectableTest : public UiFixture {
protected:
    SelectableTest() {
        // Links the name to the method, which an authored listener holds only as text. This runs
        // anew for each test of the fixture, so registering the same name again has to work.
        ComponentRegistry::Register<ClickCounter>("TestClickCounter",
                                                  [](auto& t) { t.Method("Count", &ClickCounter::Count); });
        buttonImage = AddImage("Button", nullptr);
        button = buttonImage->GetNode()->AddComponent<Button>();
        Step();
    }
    Image* buttonImage = nullptr;
    Button* button = nullptr;
};

// A button has two sets of listeners: authored ones, stored as a component and a method name, and
// those added by code. Removal touches only the second set, and ListenerCount counts only that
// set.
TEST_F(SelectableTest, ButtonListenersAddRemoveAndRemoveAllKeepTheAuthoredOnes) {
    auto* counter = MakeNode("Target")->AddComponent<ClickCounter>();
    button->onClick.authored.push_back({counter, "Count"});
    std::vector<char> calls;
    // The returned id is the handle for removing this one listener later.
    int a = button->onClick.AddListener([&] { calls.push_back('a'); });
    button->onClick.AddListener([&] { calls.push_back('b'); });
    Click(At(0, 0));
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b'}));

    button->onClick.RemoveListener(a);
    Click(At(0, 0));
    EXPECT_EQ(counter->count, 2);
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b', 'b'}));

    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.ListenerCount(), 0u);
    Click(At(0, 0));
    EXPECT_EQ(counter->count, 3) << "authored listeners stay";
    EXPECT_EQ(calls.size(), 3u);
}

// Each lock has to stop both a pointer click and a Press from code, and its unlock has to bring
// clicks back. The group case puts the CanvasGroup on the button's own node, so unlocking means
// destroying it.
TEST_F(SelectableTest, ClicksAreBlockedUnlessTheButtonCanBeUsed) {
    struct Case {
        const char* what;
        std::function<void(Button&)> lock, unlock;
    };
    const Case cases[] = {
        {"not interactable", [](Button& b) { b.SetInteractable(false); }, [](Button& b) { b.SetInteractable(true); }},
        {"group not interactable", [](Button& b) { b.GetNode()->AddComponent<CanvasGroup>()->interactable = false; },
         [](Button& b) { Object::DestroyImmediate(b.GetComponent<CanvasGroup>()); }},
        {"disabled", [](Button& b) { b.SetEnabled(false); }, [](Button& b) { b.SetEnabled(true); }},
    };
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    for (const Case& c : cases) {
        c.lock(*button);
        Click(At(0, 0));
        button->Press();
        EXPECT_EQ(clicks, 0) << c.what;
        c.unlock(*button);
        Click(At(0, 0));
        // Exactly one: clicks made while locked are lost, not delivered late.
        EXPECT_EQ(clicks, 1) << c.what;
        clicks = 0;
    }
}

// The state is shown through a tint kept apart from the image's own colour, so returning to normal
// only means setting the tint back to white.
TEST_F(SelectableTest, PressAndDisabledLooksTintTheTargetGraphic) {
    Color base{0.2f, 0.4f, 0.6f, 1};
    buttonImage->SetColor(base);
    PointerDown(At(0, 0));
    Step();
    EXPECT_EQ(buttonImage->Tint(), Selectable::DEFAULT_PRESSED_TINT);
    PointerUp();
    Step();
    EXPECT_EQ(buttonImage->Tint(), Color::White());
    button->SetInteractable(false);
    Step();
    EXPECT_EQ(buttonImage->Tint(), Selectable::DEFAULT_DISABLED_TINT);
    EXPECT_EQ(buttonImage->Color(), base) << "the authored colour is left alone";
    // The drawn colour is the image's colour times the tint times the opacity passed in: red is
    // 0.2 * 0.78, and alpha is 1 * 0.5 * 0.5 = 0.25.
    Color drawn = buttonImage->DrawColor(0.5f);
    EXPECT_FLOAT_EQ(drawn.r, 0.2f * 0.78f);
    EXPECT_FLOAT_EQ(drawn.a, 0.25f);
}

class ToggleTest : public UiFixture {
protected:
    ToggleTest() {
        Node* n = AddImage("Toggle", nullptr)->GetNode();
        // Lies over the middle of the toggle, so a click there hits the checkmark first and goes
        // up to the toggle on its parent.
        check = AddImage("Checkmark", n, {}, {40, 40});
        toggle = n->AddComponent<Toggle>();
        toggle->graphic = check;
        toggle->onValueChanged.AddListener([this](bool on) { raised.push_back(on); });
        Step();
    }
    Toggle* toggle = nullptr;
    Image* check = nullptr;
    // The values passed to the listener, in order; the length shows how often the event was
    // raised.
    std::vector<bool> raised;
};

// The toggle starts on, so of the five sets only the second (off) and the fourth (on) change
// anything. The silent setter changes the value and leaves the list alone.
TEST_F(ToggleTest, ValueChangedIsRaisedOnlyOnAChange) {
    ASSERT_TRUE(toggle->IsOn());
    const bool sets[] = {true, false, false, true, true};
    for (bool on : sets) toggle->SetIsOn(on);
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(raised.size(), 2u);
}

TEST_F(ToggleTest, ClicksFlipItWhileInteractableAndTheCheckmarkFollows) {
    Click(At(0, 0));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->Enabled());
    Click(At(0, 0));  // the checkmark is off: the toggle's own image takes the click
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->Enabled());
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));

    // A blocked click must change neither the value nor the list.
    toggle->SetInteractable(false);
    Click(At(0, 0));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(raised.size(), 2u);
}

// A listener may remove itself in the middle of a raise without keeping the others from being
// called: the fixture's own listener hears both changes, this one only the first.
TEST_F(ToggleTest, ListenersRemovedAndOneRemovingItselfWhileRaised) {
    int once = 0;
    // Declared before the listener because the lambda captures it by reference; it holds the real
    // id by the time the event is raised.
    int id = 0;
    id = toggle->onValueChanged.AddListener([&](bool) {
        ++once;
        toggle->onValueChanged.RemoveListener(id);
    });
    toggle->SetIsOn(false);
    toggle->SetIsOn(true);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(raised.size(), 2u);
    // This removes the fixture's listener too, so the last change goes unrecorded.
    toggle->onValueChanged.RemoveAllListeners();
    toggle->SetIsOn(false);
    EXPECT_EQ(raised.size(), 2u);
}

}  // namespace
}  // namespace bs
