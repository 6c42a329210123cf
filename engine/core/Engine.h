#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/core/GameView.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace bs {

class Component;
class Node;
class Object;

// The primary pointer as the backend (or a test) sets it before each frame.
struct PointerState {
    bool held = false;   // button is down now
    bool down = false;   // went down this frame
    bool up = false;     // went up this frame
    Vector2 position{};  // screen pixels, origin bottom-left
    bool previousHeld = false;
};

// The frame loop. One engine is current at a time; tests make their own.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Runs one frame of dt seconds (unscaled).
    void Step(float dt);

    TimeState& GetTime() { return _time; }
    const TimeState& GetTime() const { return _time; }
    SceneManager& Scenes() { return _scenes; }
    Scheduler& GetScheduler() { return _scheduler; }

    // Pointer for the next frame: button state and position in screen pixels (bottom-left origin).
    void SetPointer(bool held, Vector2 position);
    const PointerState& Pointer() const { return _pointer; }
    bool MultiTouchEnabled() const { return _multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }

    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }
    void SetScreenSize(int width, int height);
    // Pixels at the bottom of the window the game keeps clear (a banner ad's strip), 0 for none.
    void SetBottomInset(int pixels);
    int BottomInset() const { return _bottomInset; }
    // Where the game lays itself out this frame (see GameView).
    const Rect& GameViewRect() const { return _gameView; }
    // Changes whenever the window's size or its bottom inset changes.
    uint32_t ScreenVersion() const { return _screenVersion; }

    template <class T>
    T& Service() {
        auto it = _serviceIndex.find(typeid(T));
        if (it != _serviceIndex.end()) return static_cast<T&>(*_services[it->second]);
        auto s = std::make_unique<T>();
        T& ref = *s;
        AddService(typeid(T), std::move(s));
        return ref;
    }
    template <class T>
    T* FindService() {
        auto it = _serviceIndex.find(typeid(T));
        return it == _serviceIndex.end() ? nullptr : static_cast<T*>(_services[it->second].get());
    }
    template <class T>
    T& SetService(std::unique_ptr<T> service) {
        T& ref = *service;
        AddService(typeid(T), std::move(service));
        return ref;
    }

    // Every live component, in creation order (entries may be null until compaction).
    const std::vector<Component*>& LiveComponents() const { return _components; }
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : _components)
            if (c)
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // An active node by name in the open scenes (depth first, roots in order).
    Node* FindNode(std::string_view name) const;

    // While building a scene, components wait for Awake until EndBuild.
    void BeginBuild();
    void EndBuild();
    bool Building() const { return _buildDepth > 0; }

    // --- internal, used by Node, Component and Object ---
    void QueueDestroy(Object* object);
    void DestroyNow(Object* object);
    void RegisterComponent(Component* c);
    void OnComponentAttached(Component* c);
    void OnActivationChanged(Node* node, bool active);
    void OnEnabledChanged(Component* c, bool enabled);
    void CallSafely(Component* c, void (Component::*fn)());
    void DestroyNodeTree(Node* node);

private:
    void AddService(std::type_index type, std::unique_ptr<EngineService> service);
    void RunPhase(FramePhase phase);
    void RunStarts();
    void RunComponents(void (Component::*fn)());
    void FlushDestroys();
    void Compact();
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void NotifyDestroyed(Object& o);
    void TearDownComponent(Component* c);

    static Engine* s_current;
    Engine* _previous = nullptr;

    TimeState _time;
    PointerState _pointer;
    bool _pendingHeld = false;
    Vector2 _pendingPosition{};
    bool _multiTouch = true;
    int _screenWidth = 1920;
    int _screenHeight = 1080;
    int _bottomInset = 0;
    Rect _gameView{0, 0, 1920, 1080};
    uint32_t _screenVersion = 0;

    std::vector<std::unique_ptr<EngineService>> _services;
    std::unordered_map<std::type_index, size_t> _serviceIndex;

    std::vector<Component*> _components;
    std::vector<Component*> _pendingStart;
    std::vector<Component*> _builtComponents;
    std::vector<Ref<Object>> _destroyQueue;
    std::vector<Ref<Object>> _destroyBatch;
    std::vector<Ref<Component>> _activationScratch;
    bool _needsCompaction = false;
    int _buildDepth = 0;

    Scheduler _scheduler;
    SceneManager _scenes;
};

}  // namespace bs
