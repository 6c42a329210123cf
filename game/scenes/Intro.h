#pragma once
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace bs {

class SceneLoader;

// The opening scene: records "NewYork" as the last scene (so the menu opens at the first stage), lets
// the intro video on its node play to its end and hands over to its scene loader. Once a launch has
// shown the intro (remembered in the preferences), a tap hands over at once, through the same fade.
class Intro : public Component, public IPointerClickHandler {
public:
    static constexpr const char* INTRO_SEEN_KEY = "IntroSeen";

    bool Skippable() const { return _skippable; }

    void Start() override;
    void OnPointerClick(PointerEventData& e) override;
    static void Describe(ComponentTypeBuilder<Intro>& t);

private:
    Routine PlayThenLoad();
    Ref<SceneLoader> _sceneLoader;
    bool _skippable = false;
};

}  // namespace bs
