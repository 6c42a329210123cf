#include "game/services/Analytic.h"

#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"

namespace bs {

void Analytic::Start() {
    // The completion runs on a worker thread: it only stores the instance or writes the log.
    std::string product = Analytics::DefaultInstance().ProductName();
    Analytics::CheckAndFixDependenciesAsync([slot = app, product](DependencyStatus status) {
        std::string message = "Could not resolve all " + product + " dependencies: " + DependencyStatusName(status);
        if (status == DependencyStatus::Available)
            slot->store(&Analytics::DefaultInstance());
        else if (status == DependencyStatus::UnavailableDisabled)
            Log::Info(message);  // switched off on purpose (settings, command line, or no backend): not a fault
        else
            Log::Error(message);
    });
}

void Analytic::SendSessionEvent(const std::string& sceneName, float sec) const {
    Analytics::LogEvent(sceneName + "TimeSession", "sec", double(sec));
}

}  // namespace bs
