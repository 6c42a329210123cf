/*
 * Keeps one replaceable active scene and one persistent scene, and swaps the active one by reading
 * a scene through the source and then building it. Reading may run on a worker thread, while
 * building and destroying nodes happen in Replace, which the blocking, asynchronous and
 * empty-scene routes share. An asynchronous request waits in _pending until Poll finds its future
 * ready. Workers use a raw pointer to the source, so the source must outlive their reading.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace bs {

SceneManager::SceneManager()
    : _active(std::make_unique<Scene>("Untitled")), _persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
    if (_preload.future.valid()) _preload.future.wait();
    for (auto& p : _pending)
        if (p.future.valid()) p.future.wait();
}

void SceneManager::OpenScenes(std::vector<Scene*>& out) const {
    out.push_back(_active.get());
    out.push_back(_persistent.get());
}

void SceneManager::DestroyAll() {
    Engine& engine = Engine::Current();
    // Each pass takes the last root, so the loop ends only because DestroyNodeTree removes that
    // root from the scene's list.
    for (Scene* scene : {_active.get(), _persistent.get()}) {
        while (!scene->_roots.empty()) engine.DestroyNodeTree(scene->_roots.back().get());
    }
}

Scene& SceneManager::CreateScene(std::string name) {
    Replace(name, nullptr);
    return *_active;
}

static void DestroyRoots(Engine& engine, Scene& scene) {
    while (!scene.Roots().empty()) engine.DestroyNodeTree(scene.Roots().back().get());
}

bool SceneManager::Replace(const std::string& name, PreparedScene* prepared) {
    Engine& engine = Engine::Current();
    // The new scene becomes active before Build runs, since nodes created without a parent become
    // roots of the active scene. The old one is held here so it can be put back.
    std::unique_ptr<Scene> previous = std::move(_active);
    _active = std::make_unique<Scene>(name);
    if (prepared && _source) {
        // Build before the old scene goes, so a file that fails to build leaves the old scene open.
        engine.BeginBuild();
        if (!_source->Build(*prepared, *_active)) {
            // The partly built roots go while their scene is still the active one; only then does
            // the old scene return.
            DestroyRoots(engine, *_active);
            _active = std::move(previous);
            engine.EndBuild();
            return false;
        }
        // The old scene's OnDestroy runs before the new scene's Awake.
        DestroyRoots(engine, *previous);
        engine.EndBuild();
    } else {
        DestroyRoots(engine, *previous);
    }
    // The old scene must be gone before Opened, where the source may release what only that scene
    // used.
    previous.reset();
    if (_source) _source->Opened(prepared);
    engine.GetTime().levelLoadTime = engine.GetTime().time;
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: it is not in the scene list.");
        return false;
    }
    std::shared_ptr<PreparedScene> prepared;
    bool preloaded = false;
    // A preload serves one LoadScene at most: the slot is emptied whether or not the name matches.
    if (_preload.future.valid()) {
        preloaded = _preload.name == name;
        if (preloaded)
            prepared = _preload.future.get();
        else
            _preload.future.wait();  // of no use now, but it reads through our source
        _preload = {};
    }
    // This tests the flag, not the pointer: a preload that returned null has already logged its
    // reason and is not read again.
    if (!preloaded) prepared = _source->Prepare(name);
    if (!prepared) return false;
    return Replace(name, prepared.get());
}

void SceneManager::PreloadScene(const std::string& name) {
#ifdef __EMSCRIPTEN__
    (void)name;  // a page has no worker threads: LoadScene reads the scene itself
#else
    if (!HasScene(name)) return;
    // There is a single preload slot, so a second call blocks until the first reading ends, then
    // overwrites it.
    if (_preload.future.valid()) _preload.future.wait();
    SceneSource* source = _source.get();
    _preload = {name, std::async(std::launch::async, [source, name] { return source->Prepare(name); })};
#endif
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: it is not in the scene list.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    if (_filesReady && !_filesReady(name)) {
        Log::Info("Scene '" + name + "' waits for its files");
        // The empty future marks an entry whose reading has not started; Poll starts it once the
        // files are ready.
        _pending.push_back({name, {}, op});
    } else {
        _pending.push_back({name, StartReading(name), op});
    }
    return op;
}

std::future<std::shared_ptr<PreparedScene>> SceneManager::StartReading(const std::string& name) {
    SceneSource* source = _source.get();
#ifdef __EMSCRIPTEN__
    // A page has no worker threads: the scene is read now and built at the next Poll, as it would be
    // once a worker finished.
    std::promise<std::shared_ptr<PreparedScene>> read;
    try {
        read.set_value(source->Prepare(name));
    } catch (...) {
        // The exception is kept in the future and rethrown by get(), as std::async would do.
        read.set_exception(std::current_exception());
    }
    return read.get_future();
#else
    return std::async(std::launch::async, [source, name] { return source->Prepare(name); });
#endif
}

void SceneManager::Poll() {
    for (size_t i = 0; i < _pending.size();) {
        Pending& p = _pending[i];
        if (!p.future.valid()) {
            if (!_filesReady || _filesReady(p.name)) p.future = StartReading(p.name);
            if (!p.future.valid()) {
                ++i;
                continue;
            }
        }
        if (_waitForLoads) p.future.wait();
        if (p.future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        std::shared_ptr<PreparedScene> prepared = p.future.get();
        // The operation and name are copied because erase invalidates p. The entry leaves the list
        // before Replace, whose OnDestroy calls could queue another load. The index stays put:
        // after erasing entry 1 of 3, the old entry 2 is at 1.
        auto op = p.operation;
        std::string name = p.name;
        _pending.erase(_pending.begin() + long(i));
        // A scene that failed to read leaves the open scene in place.
        if (prepared) Replace(name, prepared.get());
        // The operation completes even when reading or building failed, so completion alone does
        // not mean the scene changed.
        op->Complete();
    }
}

void SceneManager::DontDestroyOnLoad(Node* node) {
    if (!node) return;
    Node* root = node->Root();
    if (root->_scene == _persistent.get()) return;
    auto& roots = root->_scene->_roots;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == root; });
    if (it == roots.end()) return;
    // Ownership moves out first, so erase drops an empty pointer instead of destroying the node
    // and its children.
    std::unique_ptr<Node> owned = std::move(*it);
    roots.erase(it);
    root->_scene = _persistent.get();
    _persistent->_roots.push_back(std::move(owned));
}

std::vector<std::string> SceneManager::SceneNames() const {
    return _source ? _source->SceneNames() : std::vector<std::string>{};
}

bool SceneManager::HasScene(std::string_view name) const {
    // Without a source no name is known, which lets the loading methods use _source unchecked
    // after this test.
    if (!_source) return false;
    for (auto& n : _source->SceneNames())
        if (n == name) return true;
    return false;
}

void SceneManager::SetSource(std::unique_ptr<SceneSource> source) {
    if (_preload.future.valid()) _preload.future.wait();
    _preload = {};
    _source = std::move(source);
}

}  // namespace bs
