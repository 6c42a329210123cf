#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Every component's header brings the node, the object model and routines with it.
#include "engine/core/Node.h"     // IWYU pragma: export
#include "engine/core/Object.h"   // IWYU pragma: export
#include "engine/core/Routine.h"  // IWYU pragma: export

namespace bs {

// Describes a component type's scene-file fields (see ComponentRegistry.h).
template <class T>
class ComponentTypeBuilder;

// A behaviour attached to a node. The engine calls Awake (on creation or first activation),
// OnEnable/OnDisable, Start (once, before the first Update), Update, LateUpdate, FixedUpdate and
// OnDestroy. An exception thrown from any of them is logged with the node's name.
class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    ~Component() override;

    Node* GetNode() const { return _node; }
    const std::string& Name() const override;
    void SetName(std::string name) override;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const {
        return _node ? _node->GetComponent<T>() : nullptr;
    }

    // Delayed calls by name (scaled time).
    void Invoke(std::string_view name, float delay, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Timed routines; each dies with this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // The scene-file type name this component was registered under ("" when unregistered).
    virtual std::string_view TypeName() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}

    // Scene-data checks the loader runs once a scene's fields are set, before anything wakes up;
    // each problem found is one line naming what is wrong. A scene with problems does not load.
    virtual void CheckSceneData(std::vector<std::string>& problems) const { (void)problems; }

    bool HasAwoken() const { return _awoken; }
    bool HasStarted() const { return _started; }

private:
    friend class Node;
    friend class Engine;
    Node* _node = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable did not yet
    bool _started = false;
    bool _destroyed = false;
    int _engineIndex = -1;
};

}  // namespace bs
