#pragma once
#include <string>

#include "engine/runtime/EngineSetup.h"
#include "game/scenes/SceneComponents.h"
#include "game/scroller/PanelGlider.h"
#include "game/scroller/ScrollerComponents.h"
#include "game/stage/StageComponents.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {

// One of the game's scene files (assets/scenes), loaded as the player loads it, on a 1920 x 1080
// screen where one canvas unit is one pixel and the canvas centre is the screen centre.
class SceneFileFixture : public EngineFixture {
protected:
    SceneFileFixture() {
        RegisterEngineTypes();
        RegisterScrollerComponents();
        RegisterStageComponents();
        RegisterSceneComponents();  // the stages lead back to the menu through a scene loader
        InstallSceneFiles(*engine);
    }

    bool Load(const std::string& scene) {
        if (!engine->Scenes().LoadScene(scene)) return false;
        Step(1, 0);  // Start: every component validates and sets up
        return true;
    }

    Node* Find(const std::string& path) const { return engine->Scenes().ActiveScene()->FindPath(path); }
    PanelGlider* GliderAt(const std::string& path) const {
        Node* n = Find(path);
        return n ? n->GetComponent<PanelGlider>() : nullptr;
    }
    // Screen pixel (bottom-left origin) of a canvas node's centre.
    static Vector2 ScreenOf(const Node* n) {
        constexpr float PIXELS_PER_WORLD = 108;
        Vector3 w = n->Position();
        return {w.x * PIXELS_PER_WORLD + 960, w.y * PIXELS_PER_WORLD + 540};
    }
    void Click(Vector2 screen) {
        PointerDown(screen);
        Step();
        PointerUp(screen);
        Step();
    }
};

}  // namespace bs::test
