#pragma once
#include <memory>
#include <string>

#include "engine/platform/AdMediation.h"

namespace bs {

// The ad backend for tests: nothing is drawn, every call is counted, and failures come on request.
// Its events go through the same main-thread queue as any backend's.
class ScriptedAdManager : public AdManager {
public:
    explicit ScriptedAdManager(std::string id) : AdManager(std::move(id)) {}

    // --- what the test asks for ---
    bool ready = true;        // IsInterstitialReady
    bool failToShow = false;  // ShowInterstitial reports a failure instead of showing
    int bannerFailures = 0;   // the next n banner loads fail

    // --- what happened ---
    int readyChecks = 0;
    int shows = 0;  // interstitials put on screen
    int bannerLoads = 0;
    bool showing = false;

    bool IsInterstitialReady() const override;
    void ShowInterstitial() override;
    std::unique_ptr<AdBannerView> CreateBanner(AdSize size, AdPosition position) override;

    // The user closes / taps the interstitial on screen.
    void Close();
    void Click();

    AdBannerView* LastBanner() const { return _banner; }
    AdSize LastBannerSize() const { return _bannerSize; }

private:
    AdBannerView* _banner = nullptr;
    AdSize _bannerSize;
};

}  // namespace bs
