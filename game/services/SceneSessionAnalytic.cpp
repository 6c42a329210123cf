#include "game/services/SceneSessionAnalytic.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace bs {

void SceneSessionAnalytic::Awake() { obj = Engine::Current().FindObjectOfType<Analytic>(); }

void SceneSessionAnalytic::OnDestroy() {
    // Game time since this scene finished loading; the game never scales time, so it is real time.
    if (Analytic* a = obj.Get()) a->SendSessionEvent(sceneName, float(Time::TimeSinceLevelLoad()));
}

void SceneSessionAnalytic::Describe(ComponentTypeBuilder<SceneSessionAnalytic>& t) {
    t.Field("sceneName", &SceneSessionAnalytic::sceneName);
}

}  // namespace bs
