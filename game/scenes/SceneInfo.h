#pragma once
#include <string>

#include "engine/core/Component.h"

namespace bs {

class SceneLoader;

// One panel of the menu's scene list: the stage it opens, and the layout for screens that are not wide.
class SceneInfo : public Component {
public:
    // Screens with a width-to-height ratio below this take sceneNamePad when it is set.
    static constexpr float WIDE_SCREEN_RATIO = 1.76f;

    std::string sceneName = "NewYork";
    std::string sceneNamePad;

    // The name this screen loads.
    std::string ChosenScene() const;
    // Loads the panel's scene through the scene's loader (bound to the panel's button).
    void LoadScene();

    // The loader of the open scene (one still fading out of the previous scene does not count).
    static SceneLoader* FindSceneLoader();

    static void Describe(ComponentTypeBuilder<SceneInfo>& t);
};

}  // namespace bs
