#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace bs {

class AnalyticsBackend;

// Prepares the analytics client when the app starts. Events go out whatever the dependency check
// says; a failed check only logs its error.
class Analytic : public Component {
public:
    void Start() override;

    // Sends "<sceneName>TimeSession" with the one parameter "sec".
    void SendSessionEvent(const std::string& sceneName, float sec) const;

    // The client's default instance once the check said Available (null before and after a failure).
    AnalyticsBackend* App() const { return app->load(); }

    static void Describe(ComponentTypeBuilder<Analytic>&) {}

private:
    // Written by the check's worker thread, which may finish after this component is gone.
    std::shared_ptr<std::atomic<AnalyticsBackend*>> app = std::make_shared<std::atomic<AnalyticsBackend*>>(nullptr);
};

}  // namespace bs
