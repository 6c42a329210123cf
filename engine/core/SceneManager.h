#pragma once
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Scene.h"

namespace bs {

// A scene read and decoded off the main thread, waiting to be built.
class PreparedScene {
public:
    virtual ~PreparedScene() = default;
};

// Where scenes come from: the scene-file loader registers one.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual std::vector<std::string> SceneNames() const = 0;
    // Any thread. Returns null (after logging the reason) when the scene cannot be read.
    virtual std::shared_ptr<PreparedScene> Prepare(const std::string& name) = 0;
    // Main thread: builds the prepared nodes as roots of the active scene. False (logged) on failure.
    virtual bool Build(PreparedScene& prepared, Scene& into) = 0;
    // Main thread, once a scene has replaced the open one and the old one is gone: what it was built
    // from, or null for an empty scene. The place to let go of what only the old scene used.
    virtual void Opened(PreparedScene* prepared) { (void)prepared; }
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    Scene* ActiveScene() const { return _active.get(); }
    Scene& DontDestroyScene() { return *_persistent; }
    // Every open scene: the active one, then the one that survives loads.
    void OpenScenes(std::vector<Scene*>& out) const;

    // Replaces the active scene by a new empty one with this name.
    Scene& CreateScene(std::string name);
    // Loads by name, replacing the open scene. False (logged) when it cannot be loaded.
    bool LoadScene(const std::string& name);
    // Reads off the main thread, builds on it in a later frame. Null (logged) for an unknown name.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Starts reading a scene off the main thread now, for the LoadScene of the same name that follows
    // (the player reads its first scene while the window opens). An unknown name is left to LoadScene
    // to report; a LoadScene of another name drops the reading. In a page (no threads) it does nothing.
    void PreloadScene(const std::string& name);
    void DontDestroyOnLoad(Node* node);

    std::vector<std::string> SceneNames() const;
    bool HasScene(std::string_view name) const;
    void SetSource(std::unique_ptr<SceneSource> source);
    SceneSource* Source() const { return _source.get(); }

    // Engine: finishes asynchronous loads whose reading is done.
    void Poll();
    // With waiting on, every asynchronous load finishes in the frame after it was asked for, however
    // long the reading takes: headless runs and tests then see the same frames every time.
    void SetWaitForLoads(bool wait) { _waitForLoads = wait; }
    bool WaitsForLoads() const { return _waitForLoads; }
    void DestroyAll();

    // Whether a scene's files are there yet (a page fetches each stage's files after the menu is up).
    // An asynchronous load of a scene that is not ready waits, its operation not done, and is read in
    // the first Poll that finds it ready; LoadScene does not wait. Unset, every scene is ready.
    using FilesReady = std::function<bool(const std::string& scene)>;
    void SetFilesReady(FilesReady ready) { _filesReady = std::move(ready); }

private:
    // False (the open scene kept) when the source fails to build the prepared scene.
    bool Replace(const std::string& name, PreparedScene* prepared);

    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<SceneSource> _source;
    struct Pending {
        std::string name;
        std::future<std::shared_ptr<PreparedScene>> future;  // not valid while the files are awaited
        std::shared_ptr<AsyncOperation> operation;
    };
    std::future<std::shared_ptr<PreparedScene>> StartReading(const std::string& name);
    std::vector<Pending> _pending;
    struct Preload {
        std::string name;
        std::future<std::shared_ptr<PreparedScene>> future;
    } _preload;
    bool _waitForLoads = false;
    FilesReady _filesReady;
};

}  // namespace bs
