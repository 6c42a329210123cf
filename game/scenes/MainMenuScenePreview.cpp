/*
 * At its start, a preview marked Default asks its own scene's player for the current panel's
 * sound; the 0 passed along is ignored there.
 */
#include "game/scenes/MainMenuScenePreview.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"
#include "game/scenes/MainMenuSFX.h"

namespace bs {

void MainMenuScenePreview::Start() {
    if (!Default) return;
    if (MainMenuSFX* sfx = MainMenuSFX::Of(GetNode())) sfx->OnPanelSelected(0);
}

void MainMenuScenePreview::Describe(ComponentTypeBuilder<MainMenuScenePreview>& t) {
    t.Field("_sfx", &MainMenuScenePreview::_sfx).Field("Default", &MainMenuScenePreview::Default);
}

}  // namespace bs
