#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/Analytic.h"

namespace bs {

// One in each stage scene: reports the time spent in the scene when the scene ends.
class SceneSessionAnalytic : public Component {
public:
    std::string sceneName = "NewYork";

    void Awake() override;
    void OnDestroy() override;

    static void Describe(ComponentTypeBuilder<SceneSessionAnalytic>& t);

private:
    Ref<Analytic> obj;
};

}  // namespace bs
