#include "game/scenes/ReviewPrompt.h"

#include <climits>

#include "engine/core/Engine.h"
#include "engine/core/EngineService.h"
#include "engine/io/Prefs.h"
#include "engine/platform/ReviewClient.h"
#include "game/services/Ads.h"

namespace bs {

namespace {
// Lives as long as the engine, which is one run of the game: whether this run has asked already.
struct ReviewAskedThisRun final : EngineService {
    bool asked = false;
};
}  // namespace

void ReviewPrompt::Start() {
    Prefs& prefs = Prefs::Shared();
    bool again = prefs.HasKey(SHOW_RATE_KEY);
    int count = again ? prefs.GetInt(SHOW_RATE_KEY) : 0;
    // A count at the top of the range stays there rather than wrapping round.
    prefs.SetInt(SHOW_RATE_KEY, count < INT_MAX ? count + 1 : INT_MAX);
    // Written at once, atomically: a run that ends in a crash or a kill still counts.
    prefs.Save();
    auto& run = Engine::Current().Service<ReviewAskedThisRun>();
    if (again && !run.asked) {
        run.asked = true;
        StartRoutine(WaitAndroidRate());
    }
    Ads::ShowBanner();
}

Routine ReviewPrompt::WaitAndroidRate() {
    ReviewClient client;
    auto request = client.RequestReviewFlow();
    co_await WaitFor(request);
    if (request->Failed()) co_return;
    auto flow = client.LaunchReviewFlow(request->Info());
    co_await WaitFor(flow);
}

}  // namespace bs
