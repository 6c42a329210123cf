#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/platform/AdMediation.h"
#include "game/services/ReloadBackoff.h"

namespace bs {

// Sets the ad mediation service up once per run (the first Ads to start; its node survives scene
// loads) and applies two app-wide settings: one pointer, 60 frames per second. Interstitials show only
// on request and only from 60 s of real time after set-up; the game is silent while one is on screen.
class Ads : public Component {
public:
    static constexpr double START_PAUSE = 60.0;  // real seconds before the first interstitial

    float androidInterstitialPeriod = 1;
    float iOSIntestitialPeriod = 2;

    void Start() override;
    // Reloads a banner that failed to load, once its back-off wait is over.
    void Update() override;

    static void ShowIntestitial();
    static void ShowBanner();
    static void HideBanner();

    // For tests and the player: whether ads are set up, the gate, the banner.
    static bool IsSetUp() { return manager != nullptr; }
    static bool GateOpen() { return showInterstitial; }
    static AdBannerView* Banner() { return banner.get(); }
    // Forgets this run's set-up (a fresh run).
    static void ResetRun();

    static void Describe(ComponentTypeBuilder<Ads>& t);

private:
    Routine StartPause();
    static void InterstitialAdClosedEvent();

    static inline AdManager* manager = nullptr;
    static inline bool showInterstitial = false;
    static inline std::unique_ptr<AdBannerView> banner;
    static inline ReloadBackoff reload;
};

// Lets a control in any scene ask for an interstitial.
class ShowAds : public Component {
public:
    void ShowIntestitial();
    static void Describe(ComponentTypeBuilder<ShowAds>& t);
};

}  // namespace bs
