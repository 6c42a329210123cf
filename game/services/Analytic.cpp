#include "game/services/Analytic.h"

#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"

namespace bs {

void Analytic::Start() {
    // The completion runs on a worker thread: it only stores the instance or writes the log.
    std::string product = Analytics::DefaultInstance().ProductName();
    Analytics::CheckAndFixDependenciesAsync([slot = app, product](DependencyStatus status) {
        if (status == DependencyStatus::Available)
            slot->store(&Analytics::DefaultInstance());
        else
            Log::Error("Could not resolve all " + product + " dependencies: " + DependencyStatusName(status));
    });
}

void Analytic::SendSessionEvent(const std::string& sceneName, float sec) const {
    Analytics::LogEvent(sceneName + "TimeSession", "sec", double(sec));
}

}  // namespace bs
