#include "game/scenes/SceneLoader.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/rig/RigRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/scenes/MainMenuScenePreview.h"
#include "game/scenes/SceneInfo.h"
#include "game/scroller/PanelGlider.h"

namespace bs {

std::string SceneLoader::LastScene;

namespace {
const Color HIDDEN{1, 1, 1, 0};
const Color SHOWN{1, 1, 1, 1};

// The root the transition keeps across the load and destroys at its end.
Node* TransitionRoot(Node* node) { return node->Parent() ? node->Parent()->Root() : node; }
}  // namespace

// Known names map straight to a panel. Otherwise the position of the matching child in the content
// is the panel's index, and a name found nowhere gives panel 0.
int SceneLoader::PanelFor(const std::string& scene, const PanelGlider& glider) {
    if (scene == "Lava") return 1;
    if (scene == "Sea") return 2;
    if (scene == "Christmas") return 3;
    if (scene == "NewYork") return 0;
    // An alternative scene (a tablet layout) opens the menu at the panel that offers it.
    Node* content = glider.Content();
    if (!content) return 0;
    for (size_t i = 0; i < content->ChildCount(); ++i)
        if (auto* info = content->Child(i)->GetComponent<SceneInfo>())
            if (!info->sceneNamePad.empty() && info->sceneNamePad == scene) return int(i);
    return 0;
}

void SceneLoader::Awake() {
    _fadeGroup = GetComponent<CanvasGroup>();
    _image = GetComponent<Image>();
    _loadingAnimation = GetNode()->GetComponentInChildren<RigRenderer>(true);
    if (!_panelGlider || LastScene.empty()) return;

    PanelGlider& glider = *_panelGlider;
    int index = PanelFor(LastScene, glider);
    glider.startingPanel = index;
    glider.Setup();

    // The previews sit on the list's panels, not under the loader: every panel's flag is cleared, so
    // the authored default of panel 0 does not stay beside the panel the menu opens at.
    std::vector<MainMenuScenePreview*> previews;
    GetNode()->GetComponentsInChildren(previews);
    for (auto* p : previews) p->Default = false;
    if (Node* content = glider.Content()) {
        previews.clear();
        content->GetComponentsInChildren(previews, true);
        for (auto* p : previews) p->Default = false;
        if (Node* panel = content->Child(size_t(index)))
            if (auto* preview = panel->GetComponent<MainMenuScenePreview>()) preview->Default = true;
    }
    LastScene.clear();
}

bool SceneLoader::Loading() const { return _sceneLoading && !_sceneLoading->IsDone(); }

void SceneLoader::LoadScene() {
    if (_fadeIn || _fadeOut) return;
    Engine::Current().Scenes().DontDestroyOnLoad(TransitionRoot(GetNode()));
    _fadeIn = true;
    if (_image) _image->SetEnabled(true);
    // The page builds the next scene in one frame: its sound rides over it on what is queued.
    Engine::Current().Service<AudioSystem>().ExpectStall(STALL_SECONDS);
}

void SceneLoader::LoadScene(const std::string& sceneName) {
    _scene = sceneName;
    LoadScene();
    LastScene = _scene;
}

void SceneLoader::Update() {
    if (Loading()) return;
    float dt = Time::DeltaTime();
    if (_fadeIn) {
        _alpha += dt * SCENE_LOADING_SPEED;
        if (_alpha <= 1) {
            if (_loadingAnimation) _loadingAnimation->SetColor(HIDDEN);
        } else {
            // A scene that cannot be loaded leaves no handle: the cover fades out over the open scene.
            _sceneLoading = Engine::Current().Scenes().LoadSceneAsync(_scene);
            _alpha = 2;
            if (_loadingAnimation) _loadingAnimation->SetColor(SHOWN);
            _fadeIn = false;
            _fadeOut = true;
        }
    }
    if (_fadeOut) {
        if (_alpha < 1.1f && _loadingAnimation) _loadingAnimation->SetColor(HIDDEN);
        _alpha -= dt * SCENE_LOADING_SPEED;
        if (_alpha < 0) {
            _fadeOut = false;
            Destroy(TransitionRoot(GetNode()));
        } else if (_alpha < std::min(dt * SCENE_LOADING_SPEED, LAST_FRAME_LEVEL)) {
            // The next frame takes the cover away, after that frame's taps have been dealt out: the
            // cover, all but invisible now, lets them through to the scene below. (After a long frame
            // a cover still well visible keeps them.)
            LetThePointerThrough();
        }
    }
    if (_image) _image->SetColor({1, 1, 1, _alpha});
    if (_fadeGroup) _fadeGroup->SetAlpha(_alpha);
}

void SceneLoader::LetThePointerThrough() {
    if (_fadeGroup) _fadeGroup->blocksRaycasts = false;
    if (_image) _image->SetRaycastTarget(false);
}

// LoadScene is overloaded; the cast picks the version without arguments, which loads the scene
// named in _scene.
void SceneLoader::Describe(ComponentTypeBuilder<SceneLoader>& t) {
    t.Field("_scene", &SceneLoader::_scene)
        .Field("_panelGlider", &SceneLoader::_panelGlider)
        .State("_alpha", &SceneLoader::_alpha)
        .State("_fadeIn", &SceneLoader::_fadeIn)
        .State("_fadeOut", &SceneLoader::_fadeOut)
        .template Reading<std::string>("LastScene", [](const SceneLoader&) { return LastScene; })
        .Method("LoadScene", static_cast<void (SceneLoader::*)()>(&SceneLoader::LoadScene));
}

}  // namespace bs
