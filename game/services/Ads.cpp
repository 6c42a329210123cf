/*
 * Runs the game's ads through one mediation manager held in static state, so callers need no Ads
 * component at hand. The first Start builds the manager, hooks the interstitial callbacks, loads a
 * banner and starts the timer that opens the interstitial gate. From then on Update retries a
 * failed banner, and an interstitial shows only when the gate is open and the manager has one
 * ready. Until that Start, the show and hide calls do nothing.
 */
#include "game/services/Ads.h"

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"

namespace bs {

namespace {
// The interval in whole seconds, its fraction dropped (1.9 -> 1); nothing sensible below 0.
int WholeSeconds(float seconds) { return std::isfinite(seconds) && seconds > 0 ? int(seconds) : 0; }
}  // namespace

void Ads::Start() {
    // A later Ads stops here, so the callbacks, the banner and the 60-second wait are set up once.
    if (manager) return;
    Engine& engine = Engine::Current();
    engine.Scenes().DontDestroyOnLoad(GetNode()->Root());
    engine.SetMultiTouchEnabled(false);
    Application::SetTargetFrameRate(60);

    AdManager& m = AdMediation::Build(AdMediation::ManagerIds().at(0));
    m.Initialize();
    manager = &m;
    m.EnableFormat(AdFormat::Interstitial);
    m.SetInterstitialInterval(WholeSeconds(androidInterstitialPeriod));
    m.SetEventsOnMainThread(true);
    m.SetDebugMode(false);
    m.SetInterstitialWhenVideoCostsLower(true);
    m.EnableReturnToAppAds();

    // Muted only once the ad is on screen, so a failed show has no volume to restore;
    // InterstitialAdClosedEvent sets it back to 1.
    m.interstitial.onShown = [] { AudioListener::SetVolume(0); };
    m.interstitial.onFailedToShow = [](const std::string&) {};
    m.interstitial.onClicked = [] { Log::Info("Interstitial clicked"); };
    m.interstitial.onClosed = [] { InterstitialAdClosedEvent(); };

    banner = m.CreateBanner(AdSize::Standard(), AdPosition::BottomCenter);
    // A banner that fails to load is loaded again after a wait that grows with each failure (Update).
    reload = ReloadBackoff{};
    // Captures nothing: the back-off is static, so the callback does not depend on this component.
    banner->onLoadFailed = [](const std::string&) { reload.Failed(Time::UnscaledTimeSinceStart()); };
    banner->onLoaded = [] { reload.Succeeded(); };
    banner->Load();

    StartRoutine(StartPause());
}

void Ads::Update() {
    // Real time, as the interstitial gate counts: a paused or slowed game still retries.
    if (banner && reload.Due(Time::UnscaledTimeSinceStart())) banner->Load();
}

Routine Ads::StartPause() {
    co_await WaitForSecondsRealtime(START_PAUSE);
    showInterstitial = true;
}

void Ads::ShowIntestitial() {
    // A request that comes too early is dropped, not kept for later.
    if (!manager || !manager->IsInterstitialReady()) return;
    if (showInterstitial) manager->ShowInterstitial();
}

void Ads::InterstitialAdClosedEvent() {
    Analytics::LogEvent("ShowInterstitial");
    AudioListener::SetVolume(1);
}

void Ads::ShowBanner() {
    if (banner) banner->SetVisible(true);
}

void Ads::HideBanner() {
    if (banner) banner->SetVisible(false);
}

void Ads::ResetRun() {
    banner.reset();
    reload = ReloadBackoff{};
    // With this null again, the next Start does the whole set-up anew.
    manager = nullptr;
    showInterstitial = false;
    AdMediation::Reset();
}

void Ads::Describe(ComponentTypeBuilder<Ads>& t) {
    t.Field("androidInterstitialPeriod", &Ads::androidInterstitialPeriod)
        .Field("iOSIntestitialPeriod", &Ads::iOSIntestitialPeriod);
}

void ShowAds::ShowIntestitial() { Ads::ShowIntestitial(); }

void ShowAds::Describe(ComponentTypeBuilder<ShowAds>& t) { t.Method("ShowIntestitial", &ShowAds::ShowIntestitial); }

}  // namespace bs
