/*
 * Keeps the descriptions of component types, found by name or by C++ type, and uses them to clone
 * node trees. Instantiate works in two passes: CopyTree builds the nodes and components and
 * records each original with its copy, then the fields are remapped through that record so that
 * references inside the tree lead to the copies.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace bs {
namespace {

// byName owns the descriptions and byType only points at them, so an entry must not leave byName
// while byType still refers to it.
struct RegistryState {
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};

RegistryState& State() {
    // Built on first use, so types can register during static initialisation in whatever order
    // that runs.
    static RegistryState s;
    return s;
}

}  // namespace

const FieldBinding<Component>* ComponentType::FindField(std::string_view name) const {
    for (auto& f : _fields)
        if (f.name == name) return &f;
    return nullptr;
}

bool ComponentType::CallMethod(Component& target, std::string_view method) const {
    auto it = _methods.find(std::string(method));
    if (it == _methods.end()) return false;
    it->second(target);
    return true;
}

void ComponentRegistry::Add(std::type_index type, std::unique_ptr<ComponentType> t) {
    RegistryState& s = State();
    ComponentType* raw = t.get();
    // Registering again replaces the earlier description.
    s.byType[type] = raw;
    s.byName[raw->Name()] = std::move(t);
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& m = State().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    auto& m = State().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [name, t] : State().byName) out.push_back(name);
    return out;
}

// --- Instantiate ---

namespace {

class CopyMap : public RefRemap {
public:
    Object* Map(Object* original) const override {
        auto it = _map.find(original);
        // An object outside the copied tree has no entry and stays shared with the source; null
        // stays null the same way.
        return it == _map.end() ? original : it->second;
    }
    std::unordered_map<Object*, Object*> _map;
};

Node* CopyTree(const Node& src, Node* parent, CopyMap& map, std::vector<std::pair<Component*, const ComponentType*>>& made) {
    Node* n = Node::Create(src.Name(), parent);
    map._map[const_cast<Node*>(&src)] = n;
    n->SetActive(src.ActiveSelf());
    n->SetLayer(src.Layer());
    n->SetAnchorMin(src.AnchorMin());
    n->SetAnchorMax(src.AnchorMax());
    n->SetPivot(src.Pivot());
    n->SetSizeDelta(src.SizeDelta());
    n->SetAnchoredPosition3D(src.AnchoredPosition3D());
    n->SetLocalRotation(src.LocalRotation());
    n->SetLocalScale(src.LocalScale());
    for (auto& c : src.Components()) {
        const ComponentType* type = ComponentRegistry::Find(*c);
        if (!type) {
            Log::Error("Instantiate: a component of node '" + src.Name() + "' has no registered type; it is left out.");
            // With no entry in the map, references to the skipped component keep pointing at the
            // original.
            continue;
        }
        auto copy = type->Create();
        for (auto& f : type->Fields())
            if (f.authored) f.copy(*copy, *c);
        copy->SetEnabled(c->Enabled());
        Component* raw = n->AttachComponent(std::move(copy));
        map._map[c.get()] = raw;
        made.push_back({raw, type});
    }
    // Parents are made before their children, which need the new node to attach to.
    for (auto& child : src.Children()) CopyTree(*child, n, map, made);
    return n;
}

}  // namespace

Node* Instantiate(const Node& source, Node* parent) {
    Engine& engine = Engine::Current();
    CopyMap map;
    std::vector<std::pair<Component*, const ComponentType*>> made;
    engine.BeginBuild();
    Node* copy = CopyTree(source, parent, map, made);
    // Waits until the whole tree exists, because a field may refer to a node or component that is
    // copied later than its owner.
    for (auto& [c, type] : made)
        for (auto& f : type->Fields())
            if (f.authored) f.remap(*c, map);
    engine.EndBuild();
    return copy;
}

}  // namespace bs
