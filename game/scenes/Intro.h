#pragma once
#include "engine/core/Component.h"

namespace bs {

class SceneLoader;

// The opening scene: records "NewYork" as the last scene (so the menu opens at the first stage), lets
// the intro video on its node play to its end and hands over to its scene loader.
class Intro : public Component {
public:
    void Start() override;
    static void Describe(ComponentTypeBuilder<Intro>& t);

private:
    Routine PlayThenLoad();
    Ref<SceneLoader> _sceneLoader;
};

}  // namespace bs
