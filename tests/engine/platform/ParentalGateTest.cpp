/*
 * Drives links and the fullscreen switch through the parental gate. With the gate off, a request
 * reaches its handler at once; with it on, the request is held back while a card is shown, and
 * goes through only after one unbroken hold of the card's button. Handlers record what got out, so
 * each test can check both that nothing leaves early and what finally does. Application and
 * service settings are static, so the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include "engine/input/Camera.h"
#include "engine/platform/Application.h"
#include "engine/platform/ParentalGate.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/ui/Button.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {
namespace {

// Links behind the gate, pressed through the real UI event path on a 1920x1080 screen.
class ParentalGateTest : public EngineFixture {
protected:
    ParentalGateTest() {
        Application::Reset();
        ServiceSettings::Reset();
        Node* cam = MakeNode("Main Camera");
        // Set back along z so that it looks at the scene from in front of the plane at z = 0.
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        Application::SetUrlHandler([this](const std::string& url) { opened.push_back(url); });
    }
    ~ParentalGateTest() override {
        Application::Reset();
        ServiceSettings::Reset();
    }
    // Starts from default settings and changes the one switch, replacing whatever was set before.
    void GateOn() {
        ServiceSettings s;
        s.parentalGate = true;
        ServiceSettings::Set(s);
    }
    // The hold button's centre: the card is centred, the button 180 units above its bottom edge.
    static Vector2 HoldButton() { return {960, 540 - 320 + 180}; }
    // Leaves the pointer down on purpose: a caller either releases it to break off the hold or
    // runs more frames to go on with it.
    void Hold(double seconds) {
        PointerDown(HoldButton());
        StepSeconds(float(seconds));
    }

    std::vector<std::string> opened;
};

TEST_F(ParentalGateTest, OffByDefaultLinksOpenAtOnce) {
    EXPECT_TRUE(Application::OpenURL("https://example.org/privacy"));
    // OpenLink takes store links as well as web addresses, unlike OpenURL.
    EXPECT_TRUE(Application::OpenLink("market://details?id=friends"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy", "market://details?id=friends"}));
    EXPECT_EQ(ParentalGate::Shown(), nullptr);
}

TEST_F(ParentalGateTest, AGrownUpHoldsForThreeSecondsToOpenTheLink) {
    GateOn();
    // True means the request was accepted, not that the link has opened; the gate still holds it.
    EXPECT_TRUE(Application::OpenURL("https://example.org/terms"));
    Step();
    EXPECT_TRUE(opened.empty()) << "nothing leaves before the check";
    ASSERT_NE(ParentalGate::Shown(), nullptr);

    // A child's taps and short holds never add up.
    for (int i = 0; i < 5; ++i) {
        // Each hold stops half a second short. With a limit of 3 s, five of them make 12.5 s in
        // all, so progress that survived a release would have opened the link.
        Hold(ParentalGate::HOLD_SECONDS - 0.5);
        PointerUp();
        Step();
    }
    EXPECT_TRUE(opened.empty());
    auto* hold = ParentalGate::Shown()->FindPath("Card/Hold")->GetComponent<ParentalGateHold>();
    EXPECT_FLOAT_EQ(hold->Progress(), 0.0f);

    // Stops 0.1 s short, then runs 0.2 s more without a release, so the limit is crossed within
    // one press. The link opens while the pointer is still down.
    Hold(ParentalGate::HOLD_SECONDS - 0.1);
    EXPECT_TRUE(opened.empty());
    StepSeconds(0.2f);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/terms"});
    PointerUp();
    Step(2);
    EXPECT_EQ(ParentalGate::Shown(), nullptr);
    EXPECT_EQ(Application::LastOpenedUrl(), "https://example.org/terms");
}

TEST_F(ParentalGateTest, TheCrossClosesTheCardAndNothingOpens) {
    GateOn();
    Application::OpenLink("market://details?id=friends");
    Step();
    Node* card = ParentalGate::Shown();
    ASSERT_NE(card, nullptr);
    card->FindPath("Card/Cancel")->GetComponent<Button>()->Press();
    Step();
    EXPECT_EQ(ParentalGate::Shown(), nullptr);
    // A long wait after closing, so that a request still pending behind the card would have time
    // to show itself.
    StepSeconds(5);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Application::LastOpenedUrl(), "");
}

// Fullscreen is a grown-up's switch like a link: at once with the gate off, after the hold with it on.
TEST_F(ParentalGateTest, FullscreenSwitchesAtOnceOrAfterTheHold) {
    std::vector<bool> switched;
    Application::SetFullscreenHandler([&](bool on) { switched.push_back(on); });
    EXPECT_TRUE(Application::ToggleFullscreen());
    EXPECT_TRUE(Application::ToggleFullscreen());
    // Each toggle passes on the opposite of the current state, which is off at the start. The
    // gated toggle below therefore has to deliver true.
    EXPECT_EQ(switched, (std::vector<bool>{true, false}));
    EXPECT_EQ(ParentalGate::Shown(), nullptr);

    GateOn();
    EXPECT_TRUE(Application::ToggleFullscreen());
    Step();
    ASSERT_NE(ParentalGate::Shown(), nullptr);
    EXPECT_EQ(switched.size(), 2u) << "nothing switches before the check";
    Hold(ParentalGate::HOLD_SECONDS - 0.5);
    PointerUp();
    Step();
    EXPECT_EQ(switched.size(), 2u);
    Hold(ParentalGate::HOLD_SECONDS + 0.1);
    PointerUp();
    Step(2);
    EXPECT_EQ(switched, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(Application::Fullscreen());
    EXPECT_EQ(ParentalGate::Shown(), nullptr);
    EXPECT_TRUE(opened.empty()) << "no link was asked for";
}

// The address is checked before the gate comes up, so a grown-up is never asked to hold for a link
// that would be refused anyway. A scheme with nothing after it and an address with a space are
// refused too.
TEST_F(ParentalGateTest, RefusedLinksNeverReachTheGate) {
    GateOn();
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "market://", "market://a b", ""})
        EXPECT_FALSE(Application::OpenLink(url)) << url;
    EXPECT_EQ(ParentalGate::Shown(), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error), 5u);
}

}  // namespace
}  // namespace bs::test
