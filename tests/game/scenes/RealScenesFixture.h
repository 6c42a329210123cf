#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Camera.h"
#include "engine/io/DataFolder.h"
#include "engine/io/FileSceneSource.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/ui/UiView.h"
#include "game/GameTypes.h"
#include "game/scenes/SceneLoader.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {

// A window shape the game is played at; all are 1080 pixels tall, so one canvas unit is one pixel.
struct Shape {
    const char* name;
    int width, height;
};
inline const Shape SHAPES[] = {{"21:9", 2520, 1080}, {"16:9", 1920, 1080}, {"16:10", 1728, 1080}, {"4:3", 1440, 1080}};

// The game's own scene files (intro, menu, stages) loaded as the player loads them, with the preferences
// in a scratch data folder.
class RealScenesFixture : public EngineFixture {
protected:
    RealScenesFixture() {
        DataFolder::SetOverride(ScratchFolder());
        // The game's preferences settle on one file the first time they are used in a process; every
        // test here starts that file empty (and makes its folder again if an earlier test removed it).
        prefsFile = Prefs::Shared().FilePath();
        std::filesystem::create_directories(std::filesystem::path(prefsFile).parent_path());
        Prefs::Shared().DeleteAll();
        Prefs::Shared().Save();
        RegisterGameTypes();
        Application::Reset();
        FileSceneSource::Install();
        engine->Scenes().SetWaitForLoads(true);
        SceneLoader::LastScene.clear();
    }
    ~RealScenesFixture() override {
        SceneLoader::LastScene.clear();
        Application::Reset();
        Prefs::Shared().DeleteAll();
        Prefs::Shared().Save();
        DataFolder::SetOverride("");
    }

    // One scratch data folder for the tests of this process, removed when it ends.
    static const std::string& ScratchFolder() {
        struct Folder {
            std::string path;
            Folder() {
                char pattern[] = "/tmp/bandstage-scenes-XXXXXX";
                path = mkdtemp(pattern);
            }
            ~Folder() { std::filesystem::remove_all(path); }
        };
        static const Folder folder;
        return folder.path;
    }

    void SetShape(const Shape& s) { engine->SetScreenSize(s.width, s.height); }

    // Opens a scene directly (as the player's --scene does) and runs its first frame.
    void Open(const std::string& scene) {
        ASSERT_TRUE(engine->Scenes().LoadScene(scene)) << scene;
        Step();
    }
    std::string ActiveScene() const { return engine->Scenes().ActiveScene()->Name(); }
    Node* Find(const std::string& path) const { return engine->Scenes().ActiveScene()->FindPath(path); }
    // The loader of the transition under way: the one kept across the load.
    SceneLoader* Transition() const {
        Node* cover = engine->Scenes().DontDestroyScene().FindPath("Loader/Cover");
        return cover ? cover->GetComponent<SceneLoader>() : nullptr;
    }
    SceneLoader* OwnLoader() const {
        Node* cover = Find("Loader/Cover");
        return cover ? cover->GetComponent<SceneLoader>() : nullptr;
    }

    // A UI node's rect on the screen, in pixels (bottom-left origin), as the event system sees it.
    static Rect ScreenRect(const Node* n) {
        Affine2D m = UiView::Of(Camera::Main()).NodeToScreen(*n);
        Rect r = n->GetRect();
        Vector2 a = m.Apply(r.min()), b = m.Apply(r.max()), c = m.Apply({r.x, r.y + r.height}),
                d = m.Apply({r.x + r.width, r.y});
        float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
        float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static Vector2 ScreenOf(const Node* n) { return ScreenRect(n).center(); }
    // A UI node's rect in world units (x, y), from its corners.
    static Rect WorldRect(const Node* n) {
        Rect r = n->GetRect();
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (Vector2 c : {r.min(), r.max(), Vector2{r.x, r.y + r.height}, Vector2{r.x + r.width, r.y}}) {
            Vector3 w = n->TransformPoint({c.x, c.y, 0});
            x0 = std::min(x0, w.x), x1 = std::max(x1, w.x), y0 = std::min(y0, w.y), y1 = std::max(y1, w.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    // A press in this frame and the release in the next: what a child's tap is at 60 frames a second.
    void Tap(Vector2 screen) {
        PointerDown(screen);
        Step();
        PointerUp(screen);
        Step();
    }

    // Steps until the transition under way is over (its cover gone); false if it never ends.
    bool FinishTransition(int maxFrames = 400) {
        for (int f = 0; f < maxFrames && Transition(); ++f) Step();
        return Transition() == nullptr;
    }

    std::string prefsFile;
};

}  // namespace bs::test
