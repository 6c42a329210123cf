#include "game/scenes/Intro.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/video/VideoPlayer.h"
#include "game/scenes/SceneLoader.h"

namespace bs {

void Intro::Start() { StartRoutine(PlayThenLoad()); }

Routine Intro::PlayThenLoad() {
    SceneLoader::LastScene = "NewYork";
    auto* video = GetComponent<VideoPlayer>();
    // A video that cannot be opened has no length: the intro hands over at once and the game goes on.
    double length = video ? video->Length() : 0;
    co_await WaitForSeconds(length);
    _sceneLoader->LoadScene();
}

void Intro::Describe(ComponentTypeBuilder<Intro>& t) { t.Field("_sceneLoader", &Intro::_sceneLoader); }

}  // namespace bs
