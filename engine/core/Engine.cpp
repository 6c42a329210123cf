/*
 * Drives components, services and scenes through a fixed sequence of phases per frame, and decides
 * when each lifecycle callback may run. A component enters through registration, is awoken and
 * enabled once its node is active, is started in a later pass, and from then on gets the update
 * passes. Teardown nulls its slots in the shared lists instead of erasing them, so loops already
 * walking those lists by index stay valid, and compaction closes the gaps late in the frame.
 * Queued destroys hold refs, so an object that has gone in the meantime is skipped. Callbacks find
 * their engine through the current pointer, which a frame and the destructor set for their
 * duration.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace bs {

Engine* Engine::s_current = nullptr;

// Engines nest: each remembers the one that was current when it was made, so the destructor can
// hand the role back.
Engine::Engine() : _previous(s_current) { s_current = this; }

Engine::~Engine() {
    Engine* outer = s_current;
    // Callbacks run by the teardown below must reach this engine through Current(), even when
    // another one is current. Services outlast the scenes because each destroyed object is still
    // reported to them.
    s_current = this;
    _scenes.DestroyAll();
    FlushDestroys();
    _scheduler.Clear();
    // Services go last-made first, so a service may use the ones made before it.
    while (!_services.empty()) _services.pop_back();
    _serviceIndex.clear();
    // If A is made and then B, destroying B makes A current again, while destroying A first leaves
    // B current.
    s_current = outer == this ? _previous : outer;
}

Engine& Engine::Current() {
    if (!s_current) throw std::logic_error("no engine is running");
    return *s_current;
}

bool Engine::HasCurrent() { return s_current != nullptr; }

void Engine::AddService(std::type_index type, std::unique_ptr<EngineService> service) {
    // The index is taken before the push, so it equals the new service's slot. Slots are not
    // removed until the destructor, which keeps stored indices valid.
    _serviceIndex[type] = _services.size();
    _services.push_back(std::move(service));
}

// Only stored here; Step turns it into down and up edges. When called several times between
// frames, the last call wins.
void Engine::SetPointer(bool held, Vector2 position) {
    _pendingHeld = held;
    _pendingPosition = position;
}

void Engine::SetScreenSize(int width, int height) {
    if (width == _screenWidth && height == _screenHeight) return;
    _screenWidth = std::max(1, width);
    _screenHeight = std::max(1, height);
    _gameView = GameView::Fit(_screenWidth, _screenHeight, _bottomInset);
    ++_screenVersion;
}

void Engine::SetBottomInset(int pixels) {
    pixels = std::max(0, pixels);
    if (pixels == _bottomInset) return;
    _bottomInset = pixels;
    _gameView = GameView::Fit(_screenWidth, _screenHeight, _bottomInset);
    ++_screenVersion;
}

Node* Engine::FindNode(std::string_view name) const {
    std::vector<Scene*> scenes;
    _scenes.OpenScenes(scenes);
    struct Finder {
        static Node* Search(Node* n, std::string_view name) {
            // An inactive node hides its whole subtree from the search.
            if (!n->ActiveInHierarchy()) return nullptr;
            if (n->Name() == name) return n;
            for (auto& c : n->Children())
                if (Node* f = Search(c.get(), name)) return f;
            return nullptr;
        }
    };
    for (Scene* s : scenes)
        for (auto& r : s->Roots())
            if (Node* f = Finder::Search(r.get(), name)) return f;
    return nullptr;
}

// --- the frame ---

void Engine::Step(float dt) {
    // Restored at the end, so one engine may be stepped while another is current.
    Engine* outer = s_current;
    s_current = this;
    if (dt < 0) dt = 0;

    TimeState& t = _time;
    t.frameCount++;
    t.unscaledDeltaTime = dt;
    t.deltaTime = dt * t.timeScale;
    t.unscaledTime += dt;
    t.time += t.deltaTime;

    // 1. Input.
    _pointer.down = _pendingHeld && !_pointer.previousHeld;
    _pointer.up = !_pendingHeld && _pointer.previousHeld;
    _pointer.held = _pendingHeld;
    // Updated only after both edges are worked out. With the button held over two frames, the
    // first reports down and held, the second only held.
    _pointer.previousHeld = _pendingHeld;
    _pointer.position = _pendingPosition;

    // Scenes whose reading finished are built before anything else runs this frame.
    _scenes.Poll();

    // 2. UI events.
    RunPhase(FramePhase::Input);

    // 3. Fixed steps.
    t.fixedAccumulator += t.deltaTime;
    t.inFixedStep = true;
    // The small tolerance lets a step run when rounding leaves the accumulator a hair short. With
    // a fixed step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next
    // frame.
    while (t.fixedAccumulator >= t.fixedDeltaTime - 1e-9) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        RunComponents(&Component::FixedUpdate);
        for (size_t i = 0; i < _services.size(); ++i) _services[i]->FixedStep(t.fixedDeltaTime);
    }
    t.inFixedStep = false;

    // 4. Start.
    RunStarts();
    // 5. Update.
    RunComponents(&Component::Update);
    // 6. Delayed calls and routines.
    _scheduler.Tick(t.time, t.unscaledTime, t.frameCount);
    // 7. Tweens.
    RunPhase(FramePhase::Tweens);
    // 8. LateUpdate.
    RunComponents(&Component::LateUpdate);
    // 9. Deferred destroys, then the end-of-frame hand-over (audio).
    FlushDestroys();
    // Slots may move only here, after this frame's component passes, because those walk the list
    // by index.
    Compact();
    RunPhase(FramePhase::EndOfFrame);
    // 10. Render.
    RunPhase(FramePhase::Render);

    s_current = outer;
}

void Engine::RunPhase(FramePhase phase) {
    // The size is read again each round, so a service created on demand during the phase is
    // reached too.
    for (size_t i = 0; i < _services.size(); ++i) _services[i]->OnFramePhase(phase);
}

void Engine::CallSafely(Component* c, void (Component::*fn)()) {
    try {
        (c->*fn)();
    } catch (...) {
        Log::Thrown("a callback", c);
    }
}

void Engine::RunComponents(void (Component::*fn)()) {
    // Components made during the pass wait for the next one (they still need their Start).
    size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        // A null slot is a component torn down earlier, possibly by a callback in this same pass.
        if (!c || !c->_started || !c->IsActiveAndEnabled()) continue;
        CallSafely(c, fn);
    }
}

void Engine::RunStarts() {
    // Starting may create components that also want Start before their first Update.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i];
        if (!c) continue;
        // An inactive component keeps its entry, so its Start comes in the first frame that finds
        // it active.
        if (!c->IsActiveAndEnabled()) continue;
        // Cleared before the call and erased after the loop, so Start runs once and indices hold
        // while callbacks append.
        _pendingStart[i] = nullptr;
        c->_started = true;
        CallSafely(c, &Component::Start);
    }
    std::erase(_pendingStart, nullptr);
}

// --- component lifecycle ---

void Engine::RegisterComponent(Component* c) {
    c->_engineIndex = int(_components.size());
    _components.push_back(c);
    _pendingStart.push_back(c);
}

void Engine::OnComponentAttached(Component* c) {
    RegisterComponent(c);
    if (_buildDepth > 0) {
        _builtComponents.push_back(c);
        return;
    }
    if (c->_node->ActiveInHierarchy()) ActivateComponent(c);
}

void Engine::BeginBuild() { ++_buildDepth; }

void Engine::EndBuild() {
    // Only the outermost EndBuild activates. The depth is already zero by then, so components
    // attached from an Awake are activated at once.
    if (--_buildDepth > 0) return;
    std::vector<Component*> built;
    built.swap(_builtComponents);
    // Refs, because one component's Awake may destroy another that is still waiting here.
    std::vector<Ref<Component>> refs(built.begin(), built.end());
    for (auto& r : refs)
        if (Component* c = r.Get(); c && c->_node->ActiveInHierarchy()) ActivateComponent(c);
}

void Engine::ActivateComponent(Component* c) {
    Ref<Component> alive(c);
    // Awake does not depend on the component being enabled; only OnEnable does. The flag is set
    // first so that a re-entrant call cannot run Awake twice.
    if (!c->_awoken) {
        c->_awoken = true;
        CallSafely(c, &Component::Awake);
        if (!alive) return;
    }
    // Everything is checked again, since Awake may have disabled the component, deactivated its
    // node or torn it down.
    if (c->_enabled && !c->_enabledCalled && c->_node->ActiveInHierarchy() && !c->_destroyed) {
        c->_enabledCalled = true;
        CallSafely(c, &Component::OnEnable);
    }
}

void Engine::DeactivateComponent(Component* c) {
    // OnDisable is paired with an earlier OnEnable; without one, nothing is called.
    if (c->_enabledCalled) {
        c->_enabledCalled = false;
        CallSafely(c, &Component::OnDisable);
    }
}

void Engine::OnActivationChanged(Node* node, bool active) {
    if (_buildDepth > 0) return;
    // Snapshot, since callbacks may add components to this node, in a buffer kept between calls: a
    // culled row toggles nodes every few frames. Callbacks may re-enter, so each call owns the tail
    // it appended and reads it by index.
    const size_t first = _activationScratch.size();
    for (auto& c : node->_components) _activationScratch.emplace_back(c.get());
    const size_t end = _activationScratch.size();
    for (size_t i = first; i < end; ++i) {
        Component* c = _activationScratch[i].Get();
        if (!c || c->_destroyed) continue;
        if (active) {
            ActivateComponent(c);
        } else {
            DeactivateComponent(c);
            _scheduler.StopAll(c);  // a deactivated node's routines end
        }
    }
    // Drops only this call's tail, leaving an outer call's entries in place.
    _activationScratch.resize(first);
}

void Engine::OnEnabledChanged(Component* c, bool enabled) {
    if (_buildDepth > 0 || !c->_node || !c->_node->ActiveInHierarchy()) return;
    if (enabled)
        ActivateComponent(c);
    else
        DeactivateComponent(c);
}

// --- destruction ---

void Engine::QueueDestroy(Object* object) { _destroyQueue.emplace_back(object); }

void Engine::FlushDestroys() {
    // Destroying may queue more destroys: loop until the queue is empty.
    while (!_destroyQueue.empty()) {
        _destroyBatch.clear();
        // Destroys queued by callbacks land in the emptied queue, not in the batch being walked.
        _destroyBatch.swap(_destroyQueue);
        for (auto& ref : _destroyBatch) {
            // The object may have gone already (with a destroyed parent).
            if (Object* o = ref.Get()) DestroyNow(o);
        }
    }
}

void Engine::NotifyDestroyed(Object& o) {
    for (size_t i = 0; i < _services.size(); ++i) _services[i]->OnObjectDestroyed(o);
}

void Engine::TearDownComponent(Component* c) {
    if (c->_destroyed) return;
    DeactivateComponent(c);
    c->_destroyed = true;
    // A component that never awoke gets no OnDestroy.
    if (c->_awoken) CallSafely(c, &Component::OnDestroy);
    _scheduler.StopAll(c);
    _scheduler.CancelAllInvokes(c);
    NotifyDestroyed(*c);
    // The slot is cleared only if it still holds this component.
    if (c->_engineIndex >= 0 && size_t(c->_engineIndex) < _components.size() && _components[c->_engineIndex] == c) {
        _components[c->_engineIndex] = nullptr;
        _needsCompaction = true;
    }
    for (auto& p : _pendingStart)
        if (p == c) p = nullptr;
    for (auto& p : _builtComponents)
        if (p == c) p = nullptr;
    c->_engineIndex = -1;
}

void Engine::DestroyNodeTree(Node* node) {
    // Callbacks first (children before parents), while the whole tree still exists.
    struct Walk {
        static void TearDown(Engine& e, Node* n) {
            for (size_t i = 0; i < n->_children.size(); ++i) TearDown(e, n->_children[i].get());
            for (size_t i = 0; i < n->_components.size(); ++i) e.TearDownComponent(n->_components[i].get());
            e.NotifyDestroyed(*n);
        }
    };
    Walk::TearDown(*this, node);
    // Detach hands over ownership, so the subtree is freed at the reset, after all its callbacks
    // and notifications.
    std::unique_ptr<Node> owned;
    node->Detach(owned);
    owned.reset();
}

void Engine::DestroyNow(Object* object) {
    if (auto* node = dynamic_cast<Node*>(object)) {
        DestroyNodeTree(node);
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        TearDownComponent(c);
        Node* n = c->_node;
        if (!n) return;
        auto& list = n->_components;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
        // Erasing the owning pointer frees the component, so c must not be used afterwards.
        if (it != list.end()) list.erase(it);
        return;
    }
    // Other objects (assets) are owned elsewhere; tell the services it has gone.
    NotifyDestroyed(*object);
}

void Engine::Compact() {
    if (!_needsCompaction) return;
    size_t w = 0;
    for (size_t r = 0; r < _components.size(); ++r) {
        Component* c = _components[r];
        if (!c) continue;
        // Keeps the stored index matching the slot, which teardown relies on. For A, null, B the
        // result is A at 0 and B at 1, with creation order kept.
        c->_engineIndex = int(w);
        _components[w++] = c;
    }
    _components.resize(w);
    _needsCompaction = false;
}

}  // namespace bs
