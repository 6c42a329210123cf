#include "engine/platform/WebSceneFiles.h"

#include "engine/core/SceneManager.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// clang-format off
// 1 when the page has the scene's files (or knows no package for it, or has no package loader).
EM_JS(int, bs_web_scene_files_ready, (const char* scene), {
    var app = window.bandstageApp;
    return app && app.sceneReady ? (app.sceneReady(UTF8ToString(scene)) ? 1 : 0) : 1;
});
// clang-format on
#endif

namespace bs {

void WebSceneFiles::Install(SceneManager& scenes) {
#ifdef __EMSCRIPTEN__
    scenes.SetFilesReady([](const std::string& scene) { return bs_web_scene_files_ready(scene.c_str()) == 1; });
#else
    (void)scenes;
#endif
}

}  // namespace bs
