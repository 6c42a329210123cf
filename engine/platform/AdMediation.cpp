/*
 * Holds the run's ad manager and carries its events from whichever thread posts them to the frame
 * loop. Post queues an event under a mutex, and the engine service AdEventPump calls DeliverEvents
 * on the current manager in each Input phase. One static state keeps the chosen factory, the
 * identifiers and the manager; a change of factory takes effect at the next Build.
 */
#include "engine/platform/AdMediation.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/EngineService.h"
#include "engine/platform/HouseAds.h"

namespace bs {

bool AdManager::IsFormatEnabled(AdFormat format) const {
    return std::find(_formats.begin(), _formats.end(), format) != _formats.end();
}

void AdManager::Post(std::function<void()> event) {
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(event));
}

void AdManager::DeliverEvents() {
    {
        std::lock_guard lock(_mutex);
        if (_queue.empty()) return;
        // Swapping under the lock lets the events run without it, so a callback may call Post
        // without deadlocking on the mutex.
        _delivering.swap(_queue);
    }
    // Events posted while delivering wait for the next frame.
    for (auto& e : _delivering)
        if (e) e();
    // The emptied vector becomes the queue at the next swap, so its storage is reused.
    _delivering.clear();
}

namespace {

// Ads switched off: nothing is ever ready and the banner never appears.
class NoAdManager : public AdManager {
public:
    explicit NoAdManager(std::string id) : AdManager(std::move(id)) {}
    bool IsInterstitialReady() const override { return false; }
    void ShowInterstitial() override {}
    std::unique_ptr<AdBannerView> CreateBanner(AdSize, AdPosition position) override {
        struct Banner : AdBannerView {
            AdPosition position;
            void Load() override {}
            void SetVisible(bool) override {}
            bool IsVisible() const override { return false; }
            bool IsLoaded() const override { return false; }
            AdPosition Position() const override { return position; }
        };
        auto b = std::make_unique<Banner>();
        b->position = position;
        return b;
    }
};

// Hands the manager's queued events to the main thread at the start of every frame.
class AdEventPump : public EngineService {
public:
    void OnFramePhase(FramePhase phase) override {
        if (phase != FramePhase::Input) return;
        if (AdManager* m = AdMediation::Current()) m->DeliverEvents();
    }
};

// An empty factory selects the house ads, and the manager is null until Build and again after
// Reset.
struct MediationState {
    AdMediation::Factory factory;
    std::vector<std::string> ids{"bandstage-house"};
    std::unique_ptr<AdManager> manager;
};

MediationState& State() {
    static MediationState s;
    return s;
}

}  // namespace

void AdMediation::SetFactory(Factory factory) { State().factory = std::move(factory); }
void AdMediation::UseHouseAds() { State().factory = {}; }
void AdMediation::UseNoAds() {
    State().factory = [](const std::string& id) { return std::make_unique<NoAdManager>(id); };
}
const std::vector<std::string>& AdMediation::ManagerIds() { return State().ids; }
void AdMediation::SetManagerIds(std::vector<std::string> ids) { State().ids = std::move(ids); }

// Replaces any earlier manager, which is destroyed here, so references and pointers to it must no
// longer be used.
AdManager& AdMediation::Build(const std::string& managerId) {
    MediationState& s = State();
    s.manager = s.factory ? s.factory(managerId) : std::make_unique<HouseAdManager>(managerId);
    // A factory may return null; the manager without ads then stands in, so the reference returned
    // below is always valid.
    if (!s.manager) s.manager = std::make_unique<NoAdManager>(managerId);
    // With no current engine the pump is not requested, and posted events stay queued until
    // something calls DeliverEvents.
    if (Engine::HasCurrent()) Engine::Current().Service<AdEventPump>();
    return *s.manager;
}

AdManager* AdMediation::Current() { return State().manager.get(); }
// Drops only the manager; the factory and the identifiers stay for the next Build.
void AdMediation::Reset() { State().manager.reset(); }

}  // namespace bs
