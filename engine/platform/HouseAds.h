#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/AdMediation.h"

namespace bs {

// The desktop ad backend: every ad is one of our own, drawn by the game. The interstitial is a
// full-screen picture of one of the stages with a close button that appears after CLOSE_DELAY seconds
// of real time; the banner is a strip at the bottom centre. It asks for no network and sends no device
// identifier; a tap on the interstitial's picture only reports a click.
class HouseAdManager : public AdManager {
public:
    static constexpr float CLOSE_DELAY = 3.0f;
    static constexpr int SORTING_ORDER = 30000;         // the interstitial: above every scene canvas and cover
    static constexpr int BANNER_SORTING_ORDER = 20000;  // the banner: above the scene, below the loading cover

    explicit HouseAdManager(std::string id) : AdManager(std::move(id)) {}
    bool IsInterstitialReady() const override;
    // Too soon after the last one (the interval) or while one shows: reports a failure to show.
    void ShowInterstitial() override;
    std::unique_ptr<AdBannerView> CreateBanner(AdSize size, AdPosition position) override;

    // The interstitial on screen, or null.
    Node* InterstitialNode() const { return _shown.Get(); }
    int InterstitialsShown() const { return _count; }

private:
    friend class HouseInterstitial;
    void OnClosed();
    Ref<Node> _shown;
    double _lastClosed = -1e9;  // real seconds
    int _count = 0;
};

// Runs the shown house interstitial: reveals its close button, reports the close.
class HouseInterstitial : public Component {
public:
    void Update() override;
    void Close();
    void Click();
    bool CloseVisible() const;

    HouseAdManager* manager = nullptr;
    Ref<Node> closeButton;
    float elapsed = 0;
};

}  // namespace bs
