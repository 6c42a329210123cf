#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace bs {

class AsyncOperation;
class CanvasGroup;
class Graphic;
class Image;
class PanelGlider;

// Leads from one scene to the next behind a cover: fades the cover in, loads the next scene while it
// is opaque, holds it about a second longer, fades it out over the new scene and goes away with its
// root. In the menu it also opens the scene list at the panel of the stage played last.
class SceneLoader : public Component {
public:
    static constexpr float SCENE_LOADING_SPEED = 1;
    // How much sound the page queues over the frame that builds the next scene (a tablet's slowest).
    static constexpr double STALL_SECONDS = 1.2;
    // Below this level, in the frame before the cover goes, taps pass it.
    static constexpr float LAST_FRAME_LEVEL = 0.1f;
    // The scene asked for by name last: the intro writes it, every named request records it and the
    // menu's loader reads and clears it. Lives for the whole run.
    static std::string LastScene;

    // Starts a transition to _scene; ignored while one is running.
    void LoadScene();
    // Asks for `sceneName` (which a transition already running does not follow unless it is still
    // fading in) and records it as LastScene.
    void LoadScene(const std::string& sceneName);

    const std::string& SceneName() const { return _scene; }
    float Level() const { return _alpha; }
    bool FadingIn() const { return _fadeIn; }
    bool FadingOut() const { return _fadeOut; }
    bool Loading() const;

    // The scroller panel a scene name opens the menu at: the four stages by name, an alternative
    // scene at the panel that names it, anything else at 0.
    static int PanelFor(const std::string& scene, const PanelGlider& glider);

    void Awake() override;
    void Update() override;
    static void Describe(ComponentTypeBuilder<SceneLoader>& t);

private:
    void LetThePointerThrough();

    std::string _scene;
    Ref<PanelGlider> _panelGlider;

    Ref<CanvasGroup> _fadeGroup;
    Ref<Image> _image;
    Ref<Graphic> _loadingAnimation;
    std::shared_ptr<AsyncOperation> _sceneLoading;
    float _alpha = 0;
    bool _fadeIn = false;
    bool _fadeOut = false;
};

}  // namespace bs
