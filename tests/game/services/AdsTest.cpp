/*
 * Runs the game's ad code frame by frame against a scripted ad service, and in one test against
 * the desktop house ads, and checks what the player hears and sees and what analytics receives.
 * The fixture installs a manager factory and a recording analytics backend; starting an Ads then
 * runs the set-up, which builds the manager through that factory. A test lets time pass, asks for
 * an ad through the static calls, drives the manager by hand and steps again before it looks at
 * the effect. Set-up lasts for the whole run, so a second one needs a reset first.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/platform/HouseAds.h"
#include "engine/platform/ScriptedAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/game/services/ServicesFixture.h"

namespace bs::test {
namespace {

// Keeps every event the game sends.
struct RecordedAnalytics : AnalyticsBackend {
    std::vector<std::string>* events;
    explicit RecordedAnalytics(std::vector<std::string>* e) : events(e) {}
    std::string ProductName() const override { return "Recorder"; }
    DependencyStatus CheckDependencies() override { return DependencyStatus::Available; }
    void LogEvent(std::string_view name) override { events->emplace_back(name); }
    // The parameter's name and value are dropped, so this list tells which events went out and how
    // often, not what they carried.
    void LogEvent(std::string_view name, std::string_view, double) override { events->emplace_back(name); }
};

// Ads on the scripted backend; every manager the game builds is counted.
class AdsTest : public ServicesFixture {
protected:
    AdsTest() {
        // Runs when an Ads sets itself up, not here. The raw pointer is taken before ownership
        // passes on with the return, and the failure count goes in before it too, so that the
        // first banner load already meets it.
        AdMediation::SetFactory([this](const std::string& id) {
            ++builds;
            lastId = id;
            auto m = std::make_unique<ScriptedAdManager>(id);
            scripted = m.get();
            scripted->bannerFailures = bannerFailures;
            return m;
        });
        Analytics::SetBackend(std::make_unique<RecordedAnalytics>(&events));
    }

    // The period is written before the Step because Start, which runs in that Step, does the
    // set-up that uses it.
    Ads* StartAds(float period = 1, const char* node = "Services") {
        Ads* ads = Node::Create(node)->AddComponent<Ads>();
        ads->androidInterstitialPeriod = period;
        Step();  // Start
        return ads;
    }

    int builds = 0;
    std::string lastId;
    // Copied into the manager when it is built, so set it before StartAds; later changes go to
    // scripted->bannerFailures.
    int bannerFailures = 0;
    ScriptedAdManager* scripted = nullptr;
    std::vector<std::string> events;
};

// At half speed 60 real seconds are only 30 of game time, so a gate on scaled time would still be
// shut at the end. The frame taken off the 59 s is given back by the Step after the request, which
// puts the first look at 59 s and the second at 60.
TEST_F(AdsTest, InterstitialsWaitSixtySecondsOfRealTime) {
    StartAds();
    Time::SetTimeScale(0.5f);  // the gate counts real seconds, not game time
    StepSeconds(59 - FRAME);
    ShowAds requester;
    requester.ShowIntestitial();
    Step();
    EXPECT_EQ(scripted->shows, 0) << "59 s after set-up";
    EXPECT_FALSE(Ads::GateOpen());
    StepSeconds(1);
    EXPECT_TRUE(Ads::GateOpen());
    requester.ShowIntestitial();
    Step();
    EXPECT_EQ(scripted->shows, 1) << "60 s after set-up";

    scripted->Close();
    Step();
    scripted->ready = false;  // the service has none ready: nothing happens, silently
    log->Clear();
    Ads::ShowIntestitial();
    Step();
    EXPECT_EQ(scripted->shows, 1);
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(AdsTest, SetUpConfiguresTheServiceOnceWithTheIntervalInWholeSeconds) {
    // The fraction is cut off, not rounded: 1.9 gives 1 and 2.99 gives 2. A negative period gives
    // 0, not a negative interval.
    const std::pair<float, int> cases[] = {{1.9f, 1}, {1.0f, 1}, {0.5f, 0}, {2.99f, 2}, {-3.0f, 0}};
    for (auto [period, seconds] : cases) {
        // Without the reset each later case would find the first case's manager still in place.
        Ads::ResetRun();
        NewRun();
        StartAds(period);
        EXPECT_EQ(scripted->InterstitialInterval(), seconds) << period;
    }
    EXPECT_EQ(lastId, AdMediation::ManagerIds()[0]);
    EXPECT_TRUE(scripted->IsInitialized());
    EXPECT_TRUE(scripted->IsFormatEnabled(AdFormat::Interstitial));
    EXPECT_TRUE(scripted->EventsOnMainThread());
    EXPECT_FALSE(scripted->DebugMode());
    EXPECT_TRUE(scripted->InterstitialWhenVideoCostsLower());
    EXPECT_TRUE(scripted->ReturnToAppAdsEnabled());
    EXPECT_FALSE(engine->MultiTouchEnabled());
    EXPECT_EQ(Application::TargetFrameRate(), 60);
}

TEST_F(AdsTest, ALaterScenesAdsChangesNothing) {
    Ads* first = StartAds(1);
    StepSeconds(30);
    engine->Scenes().CreateScene("Lava");
    EXPECT_NE(Ref<Ads>(first).Get(), nullptr) << "the first Ads survives the load";
    Ads* second = StartAds(7, "Services");
    // 30 s and 29 s make 59 s since the first set-up, plus the frame that started the second Ads.
    // Had that one restarted the clock, the gate would need 31 s more here, not 1.
    StepSeconds(29);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(scripted->InterstitialInterval(), 1);
    EXPECT_FALSE(Ads::GateOpen());
    StepSeconds(1);
    EXPECT_TRUE(Ads::GateOpen()) << "60 s from the first set-up, not restarted by the second";
    Ref<Ads> later(second);
    engine->Scenes().CreateScene("Sea");
    Step();
    EXPECT_EQ(later.Get(), nullptr) << "the later copy's node goes with its scene";
    EXPECT_NE(Ref<Ads>(first).Get(), nullptr);
}

TEST_F(AdsTest, TheGameIsSilentWhileAnInterstitialShowsAndAtFullVolumeAfter) {
    StartAds();
    StepSeconds(60);
    AudioListener::SetVolume(0.4f);
    Ads::ShowIntestitial();
    Step();
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
    // A click reaches the log but not analytics; the one ShowInterstitial event is sent when the
    // ad closes.
    scripted->Click();
    Step();
    EXPECT_EQ(Logged("Interstitial clicked"), 1u);
    EXPECT_TRUE(events.empty());
    scripted->Close();
    Step();
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f) << "1, not the 0.4 set before";
    EXPECT_EQ(events, std::vector<std::string>{"ShowInterstitial"});

    // One that fails to show neither mutes nor reports.
    AudioListener::SetVolume(0.4f);
    scripted->failToShow = true;
    Ads::ShowIntestitial();
    Step(2);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.4f);
    EXPECT_EQ(events.size(), 1u);
}

// What the player hears: a looping band goes silent while the ad is up and comes back after it.
TEST_F(AdsTest, TheRenderedSoundIsSilentWhileAnInterstitialShows) {
    // One second of interleaved stereo: i / 2 is the frame number, so samples 0 and 1 are the two
    // channels of frame 0. It holds 440 full waves, so the loop closes without a jump.
    std::vector<float> tone(48000 * 2);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(float(i / 2) * 2 * 3.14159265f * 440 / 48000);
    auto* band = Node::Create("Band")->AddComponent<AudioSource>();
    band->SetClip(AudioClip::Create("tone", std::move(tone), 2, 48000));
    band->SetLoop(true);
    band->Play();
    StartAds();
    StepSeconds(60);
    AudioSystem& audio = engine->Service<AudioSystem>();
    audio.StartRecordingToMemory();
    // Loudest sample of the next stretch. The first TakeRecording throws away what came before,
    // such as the volume ramp, which would spoil the check for exactly 0.
    auto peak = [&](double seconds) {
        audio.TakeRecording();
        StepSeconds(seconds);
        float p = 0;
        for (float v : audio.TakeRecording()) p = std::max(p, std::abs(v));
        return p;
    };
    EXPECT_GT(peak(0.5), 0.3f) << "the band plays";
    Ads::ShowIntestitial();
    Step(3);  // the shown event, then the volume's short ramp
    EXPECT_EQ(peak(1.0), 0.0f) << "not a sample of sound while the ad is up";
    scripted->Close();
    Step(3);
    EXPECT_GT(peak(0.5), 0.3f) << "back at full volume";
    audio.StopRecording();
}

TEST_F(AdsTest, TheBannerReloadsAfterEachFailureAndShowsOnlyWhenAsked) {
    bannerFailures = 3;
    StartAds();
    StepSeconds(8);  // reloads 1, 2 and 4 s after each failure
    EXPECT_EQ(scripted->bannerLoads, 4) << "three failures, three reloads";
    AdBannerView* banner = Ads::Banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsLoaded());
    EXPECT_EQ(banner->Position(), AdPosition::BottomCenter);
    EXPECT_EQ(scripted->LastBannerSize().width, AdSize::Standard().width);
    EXPECT_EQ(scripted->LastBannerSize().height, AdSize::Standard().height);
    EXPECT_FALSE(banner->IsVisible()) << "loaded at set-up, hidden until the menu asks";
    Ads::ShowBanner();
    EXPECT_TRUE(banner->IsVisible());
    Ads::HideBanner();
    EXPECT_FALSE(banner->IsVisible());
}

// Offline every load fails: a reload each frame would be sixty requests a second. The wait doubles from
// 1 s to 5 minutes and starts again at 1 s after a load that works.
TEST_F(AdsTest, AFailingBannerIsReloadedAfterAWaitThatDoublesToFiveMinutes) {
    bannerFailures = 1000000;
    StartAds();
    const double start = Time::UnscaledTimeSinceStart();
    std::vector<double> loadTimes;
    int seen = scripted->bannerLoads;
    // Notes the time of each new load in the frame it is seen. `seen` starts at the count after
    // set-up, which leaves the first load out.
    auto watch = [&](double seconds) {
        for (int f = 0; f < int(seconds / FRAME + 0.5); ++f) {
            Step();
            for (; seen < scripted->bannerLoads; ++seen) loadTimes.push_back(Time::UnscaledTimeSinceStart() - start);
        }
    };
    watch(30 * 60);
    // The first load at set-up, then one 1, 2, 4, ... 256 s, then every 300 s after the failure is told
    // (in the frame after the load).
    std::vector<double> expected;
    // Waits of 1 to 256 s give nine reloads, the last about 511 s in; waits of 300 s add four,
    // near 811, 1111, 1411 and 1711 s. The next, near 2011 s, lies past the 1800 s watched, so 13
    // are expected.
    double at = 0;
    for (double wait = 1; at + FRAME + wait <= 30 * 60; wait = std::min(wait * 2, 300.0))
        expected.push_back(at += FRAME + wait);
    ASSERT_EQ(loadTimes.size(), expected.size()) << "loads in half an hour offline, the first not counted";
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(loadTimes[i], expected[i], 1.5 * FRAME) << "reload " << i;

    // Back online: the next reload works, and the wait after a later failure is 1 s again.
    scripted->bannerFailures = 0;
    // One second more than the longest wait, so a reload falls within it wherever the last one
    // was.
    watch(301);
    EXPECT_TRUE(Ads::Banner()->IsLoaded());
    scripted->bannerFailures = 1;
    Ads::Banner()->Load();
    loadTimes.clear();
    seen = scripted->bannerLoads;
    watch(1.5);
    ASSERT_EQ(loadTimes.size(), 1u) << "reset on success";
    // The watch ends 1.5 s after the failed load, so 0.5 s before its end is 1 s after that load.
    // Without the reset the wait would be 300 s and nothing would load in this time.
    EXPECT_NEAR(loadTimes[0], Time::UnscaledTimeSinceStart() - start - 0.5, 3 * FRAME);
}

TEST_F(AdsTest, CallsBeforeSetUpDoNothing) {
    Ads::ShowIntestitial();
    Ads::ShowBanner();
    Ads::HideBanner();
    ShowAds().ShowIntestitial();
    Step();
    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(Ads::IsSetUp());
    EXPECT_EQ(Ads::Banner(), nullptr);
}

// The desktop backend: our own full-screen picture, a close button only after a few seconds, and a
// bottom-centre strip.
TEST_F(AdsTest, TheHouseInterstitialCoversTheScreenAndClosesOnlyOnceItsButtonAppears) {
    // Takes the place of the fixture's scripted factory, so `scripted` stays null in this test.
    AdMediation::UseHouseAds();
    Ads::ResetRun();
    StartAds();
    auto* house = dynamic_cast<HouseAdManager*>(AdMediation::Current());
    ASSERT_NE(house, nullptr);
    StepSeconds(60);
    Ads::ShowIntestitial();
    Step();
    Node* ad = house->InterstitialNode();
    ASSERT_NE(ad, nullptr);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
    EXPECT_GE(ad->GetComponent<Canvas>()->sortingOrder, HouseAdManager::SORTING_ORDER);
    Image* picture = ad->FindChild("Picture")->GetComponent<Image>();
    ASSERT_TRUE(picture->sprite);
    EXPECT_TRUE(picture->sprite->AssetPath().starts_with("sprites/backgrounds/")) << picture->sprite->AssetPath();

    auto* view = ad->GetComponent<HouseInterstitial>();
    StepSeconds(HouseAdManager::CLOSE_DELAY - 0.1);
    EXPECT_FALSE(view->CloseVisible());
    view->Close();  // not there yet: nothing happens
    Step();
    EXPECT_NE(house->InterstitialNode(), nullptr);
    StepSeconds(0.1);
    EXPECT_TRUE(view->CloseVisible());
    // The closed ad's node is gone after this, so ad, view and picture must not be used further
    // down.
    ad->FindChild("Close")->GetComponent<Button>()->Press();
    Step(2);
    EXPECT_EQ(house->InterstitialNode(), nullptr);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"ShowInterstitial"});

    // The service's own interval: one second must pass before the next.
    Ads::ShowIntestitial();
    Step();
    // Still 1: the 60 s gate is long open, so it is the 1 s period given at set-up that holds this
    // request back.
    EXPECT_EQ(house->InterstitialsShown(), 1);
    StepSeconds(1);
    Ads::ShowIntestitial();
    Step();
    EXPECT_EQ(house->InterstitialsShown(), 2);

    Ads::ShowBanner();
    Step();
    EXPECT_TRUE(Ads::Banner()->IsVisible());
    EXPECT_EQ(Ads::Banner()->Position(), AdPosition::BottomCenter);
}

}  // namespace
}  // namespace bs::test
