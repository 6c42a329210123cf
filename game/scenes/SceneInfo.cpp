/*
 * Picks which of a menu panel's two scene names suits the shape of the game view and hands it to a
 * loader, preferably one in the active scene, which runs the transition.
 */
#include "game/scenes/SceneInfo.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/scenes/SceneLoader.h"

namespace bs {

std::string SceneInfo::ChosenScene() const {
    // The shape the stage will be laid out in: the game view (a banner's strip and portrait bars left out).
    const Rect& view = Engine::Current().GameViewRect();
    // The floor of 1 keeps a view of zero height from dividing by zero. A view of 1024 by 768
    // gives 1.33, below 1.76, so a set sceneNamePad is taken.
    float ratio = view.width / std::max(1.0f, view.height);
    return !sceneNamePad.empty() && ratio < WIDE_SCREEN_RATIO ? sceneNamePad : sceneName;
}

SceneLoader* SceneInfo::FindSceneLoader() {
    Engine& engine = Engine::Current();
    Scene* active = engine.Scenes().ActiveScene();
    SceneLoader* any = nullptr;
    for (Component* c : engine.LiveComponents())
        if (auto* loader = dynamic_cast<SceneLoader*>(c)) {
            if (loader->GetNode()->GetScene() == active) return loader;
            // The first live loader of another scene is only a fallback, returned when the active
            // scene has none.
            if (!any) any = loader;
        }
    return any;
}

void SceneInfo::LoadScene() {
    SceneLoader* loader = FindSceneLoader();
    if (!loader) {
        Log::Error("SceneInfo: no SceneLoader in the scene to load '" + ChosenScene() + "'", this);
        return;
    }
    loader->LoadScene(ChosenScene());
}

void SceneInfo::Describe(ComponentTypeBuilder<SceneInfo>& t) {
    t.Field("sceneName", &SceneInfo::sceneName)
        .Field("sceneNamePad", &SceneInfo::sceneNamePad)
        .Method("LoadScene", &SceneInfo::LoadScene);
}

}  // namespace bs
