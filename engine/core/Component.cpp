/*
 * Connects a component to its node and to the current engine. Timers and routines go to the
 * engine's scheduler with the component as their owner, and that key is what later cancels them
 * together. The name belongs to the node while there is one.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"

namespace bs {

Component::~Component() {
    // The scheduler holds this pointer as an owner, so its routines must stop before the object is
    // gone. The check allows destruction when no engine is current.
    if (Engine::HasCurrent()) Engine::Current().GetScheduler().StopAll(this);
}

const std::string& Component::Name() const { return _node ? _node->Name() : _name; }

void Component::SetName(std::string name) {
    if (_node)
        _node->SetName(std::move(name));
    else
        _name = std::move(name);
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Stored before the engine is told, so code run by the notification already sees the new
    // state.
    _enabled = enabled;
    if (Engine::HasCurrent()) Engine::Current().OnEnabledChanged(this, enabled);
}

bool Component::IsActiveAndEnabled() const { return _enabled && _node && _node->ActiveInHierarchy() && !_destroyed; }

void Component::Invoke(std::string_view name, float delay, std::function<void()> fn) {
    Engine::Current().GetScheduler().Invoke(this, name, delay, std::move(fn), false);
}

void Component::CancelInvoke(std::string_view name) { Engine::Current().GetScheduler().CancelInvoke(this, name); }
void Component::CancelInvoke() { Engine::Current().GetScheduler().CancelAllInvokes(this); }
bool Component::IsInvoking(std::string_view name) const {
    return Engine::Current().GetScheduler().IsInvoking(this, name);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Current().GetScheduler().Start(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) { Engine::Current().GetScheduler().Stop(handle); }
void Component::StopAllRoutines() { Engine::Current().GetScheduler().StopAll(this); }

std::string_view Component::TypeName() const {
    // typeid gives the dynamic type, so a derived class is found without overriding this.
    const ComponentType* t = ComponentRegistry::Find(typeid(*this));
    return t ? std::string_view(t->Name()) : std::string_view();
}

}  // namespace bs
