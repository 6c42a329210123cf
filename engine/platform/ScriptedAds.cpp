/*
 * Plays an ad manager without drawing anything: its fields decide whether ads are ready, fail to
 * show or fail to load, and counters record what was asked of it. Close and Click take the place
 * of the player's taps, and outcomes reach the game through posted callbacks.
 */
#include "engine/platform/ScriptedAds.h"

namespace bs {

namespace {

class ScriptedBanner : public AdBannerView {
public:
    ScriptedBanner(ScriptedAdManager& m, AdPosition p) : _manager(m), _position(p) {}
    void Load() override {
        ++_manager.bannerLoads;
        // A countdown: set to 2, the first two loads fail and the third succeeds. A failed load
        // also clears an earlier success.
        if (_manager.bannerFailures > 0) {
            --_manager.bannerFailures;
            _loaded = false;
            _manager.Post([cb = onLoadFailed] {
                if (cb) cb("no fill");
            });
            return;
        }
        _loaded = true;
        _manager.Post([cb = onLoaded] {
            if (cb) cb();
        });
    }
    void SetVisible(bool visible) override { _visible = visible; }
    // Reports the last requested visibility even when nothing is loaded, unlike the house banner.
    bool IsVisible() const override { return _visible; }
    bool IsLoaded() const override { return _loaded; }
    AdPosition Position() const override { return _position; }

private:
    ScriptedAdManager& _manager;
    AdPosition _position;
    bool _loaded = false;
    bool _visible = false;
};

}  // namespace

bool ScriptedAdManager::IsInterstitialReady() const {
    // The cast lets this const query count its calls, including those answered with false.
    const_cast<ScriptedAdManager*>(this)->readyChecks++;
    return ready && !showing;
}

void ScriptedAdManager::ShowInterstitial() {
    // The ready flag is not consulted here, so a show can succeed while IsInterstitialReady says
    // false.
    if (failToShow || showing) {
        Post([cb = interstitial.onFailedToShow] {
            if (cb) cb("failed to show");
        });
        return;
    }
    ++shows;
    showing = true;
    Post([cb = interstitial.onShown] {
        if (cb) cb();
    });
}

void ScriptedAdManager::Close() {
    // A second Close posts nothing, so each show gives at most one onClosed.
    if (!showing) return;
    showing = false;
    Post([cb = interstitial.onClosed] {
        if (cb) cb();
    });
}

void ScriptedAdManager::Click() {
    if (!showing) return;
    Post([cb = interstitial.onClicked] {
        if (cb) cb();
    });
}

std::unique_ptr<AdBannerView> ScriptedAdManager::CreateBanner(AdSize size, AdPosition position) {
    auto b = std::make_unique<ScriptedBanner>(*this, position);
    // The caller owns the view; this pointer is good only as long as the caller keeps it.
    _banner = b.get();
    _bannerSize = size;
    return b;
}

}  // namespace bs
