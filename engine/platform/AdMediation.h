#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bs {

enum class AdFormat { Interstitial, Banner, ReturnToApp };
enum class AdPosition { BottomCenter, TopCenter };

// Banner sizes in device-independent points.
struct AdSize {
    int width = 320, height = 50;
    static AdSize Standard() { return {320, 50}; }
};

// A banner ad view. Its events arrive on the main thread, between frames.
class AdBannerView {
public:
    virtual ~AdBannerView() = default;
    virtual void Load() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsLoaded() const = 0;
    virtual AdPosition Position() const = 0;

    std::function<void()> onLoaded;
    std::function<void(const std::string& reason)> onLoadFailed;
};

// The interstitial's events.
struct InterstitialEvents {
    std::function<void()> onShown;
    std::function<void(const std::string& reason)> onFailedToShow;
    std::function<void()> onClicked;
    std::function<void()> onClosed;
};

// An ad mediation manager: one per run, built for a configured manager identifier. Backends queue
// their events with Post; DeliverEvents (the frame loop, see AdMediation) runs them on the main thread.
class AdManager {
public:
    virtual ~AdManager() = default;
    const std::string& Id() const { return _id; }

    virtual void Initialize() { _initialized = true; }
    bool IsInitialized() const { return _initialized; }
    virtual void EnableFormat(AdFormat format) { _formats.push_back(format); }
    bool IsFormatEnabled(AdFormat format) const;
    virtual void EnableReturnToAppAds() { _returnToApp = true; }
    bool ReturnToAppAdsEnabled() const { return _returnToApp; }

    // --- configuration ---
    void SetInterstitialInterval(int seconds) { _interval = seconds; }
    int InterstitialInterval() const { return _interval; }
    void SetEventsOnMainThread(bool mainThread) { _eventsOnMainThread = mainThread; }
    bool EventsOnMainThread() const { return _eventsOnMainThread; }
    void SetDebugMode(bool debug) { _debug = debug; }
    bool DebugMode() const { return _debug; }
    void SetInterstitialWhenVideoCostsLower(bool allow) { _interstitialWhenVideoCostsLower = allow; }
    bool InterstitialWhenVideoCostsLower() const { return _interstitialWhenVideoCostsLower; }

    // --- interstitials ---
    InterstitialEvents interstitial;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;

    // --- banners ---
    virtual std::unique_ptr<AdBannerView> CreateBanner(AdSize size, AdPosition position) = 0;

    // Queues an event for the main thread (any thread).
    void Post(std::function<void()> event);
    // Runs the queued events in order (main thread).
    void DeliverEvents();

protected:
    explicit AdManager(std::string id) : _id(std::move(id)) {}

private:
    std::string _id;
    bool _initialized = false;
    std::vector<AdFormat> _formats;
    bool _returnToApp = false;
    int _interval = 0;
    bool _eventsOnMainThread = false;
    bool _debug = false;
    bool _interstitialWhenVideoCostsLower = false;
    std::mutex _mutex;
    std::vector<std::function<void()>> _queue, _delivering;
};

// Builds the run's manager with the backend chosen at start. The house backend (drawn by the game,
// no network, no identifier) is the default.
class AdMediation {
public:
    using Factory = std::function<std::unique_ptr<AdManager>(const std::string& managerId)>;
    static void SetFactory(Factory factory);
    static void UseHouseAds();
    static void UseNoAds();

    // The configured manager identifiers (index 0 first).
    static const std::vector<std::string>& ManagerIds();
    static void SetManagerIds(std::vector<std::string> ids);

    // Builds a manager for the identifier (it lives until Reset) and has the frame loop deliver its
    // events.
    static AdManager& Build(const std::string& managerId);
    static AdManager* Current();
    // Forgets the manager (a fresh run; tests).
    static void Reset();
};

}  // namespace bs
