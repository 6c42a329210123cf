#include "game/scenes/ReviewPrompt.h"

#include "engine/io/Prefs.h"
#include "engine/platform/ReviewClient.h"
#include "game/services/Ads.h"

namespace bs {

void ReviewPrompt::Start() {
    Prefs& prefs = Prefs::Shared();
    bool again = prefs.HasKey(SHOW_RATE_KEY);
    prefs.SetInt(SHOW_RATE_KEY, again ? prefs.GetInt(SHOW_RATE_KEY) + 1 : 1);
    // Written at once, atomically: a run that ends in a crash or a kill still counts.
    prefs.Save();
    if (again) StartRoutine(WaitAndroidRate());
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
