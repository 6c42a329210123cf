/*
 * Turns a compiled plan into live nodes. BuildFile hands the plan to a Builder, whose Run walks
 * the node plans, creating nodes and components at once and queueing field values and component
 * checks for later. The queues are worked off only after the last node exists, so a reference may
 * point forward. Each queued entry carries the Scope of the file that wrote it, which decides what
 * its references can reach and which file an error names. A SceneLoadError from any step brings
 * Run to one place that destroys what was built.
 */
#include "engine/io/SceneBuilder.h"

#include <deque>
#include <unordered_map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/io/JsonSceneValue.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneLoadError.h"

namespace bs::detail {

namespace {

// The nodes one file (or one copy of a template) can reach by path or id.
struct Scope {
    std::shared_ptr<const SourceFile> source;
    // Points at the root inside source and shares its ownership, so a value decoded from it can
    // keep the whole parsed file alive.
    std::shared_ptr<const Json> document;
    std::vector<std::pair<std::string, Node*>> roots;  // by the name the file gives them
    // Filled while nodes are built and read only once DecodeFields runs, so an id may be used
    // before the node that carries it.
    std::unordered_map<std::string, Node*> ids;
    const Scope* user = nullptr;  // the scope whose file used this template
    std::string useLocation;
};

// Adds one note per template level, innermost first, ending at the scope with no user. An error in
// b used by a gets " (template used at assets/a: /nodes/0/template)" appended.
std::string Describe(const Scope& scope, const std::string& location, const std::string& reason) {
    std::string message = SceneLoadError::Format(scope.source->displayPath, location, reason);
    for (const Scope* s = &scope; s->user; s = s->user)
        message += " (template used at " + s->user->source->displayPath + ": " + s->useLocation + ")";
    return message;
}

// Serves a single build: the queues and scopes grow during Run and are not cleared afterwards.
class Builder {
public:
    // Writes to roots only on success, and roots may be null if the caller does not need the
    // nodes.
    bool Run(const CompiledFile& file, Node* parent, std::vector<Node*>* roots) {
        Engine& engine = Engine::Current();
        engine.BeginBuild();
        std::vector<Node*> built;
        // BuildNode compares against this to tell a root from a deeper node.
        _parent = parent;
        try {
            Scope& top = NewScope(file.source, nullptr, "");
            for (auto& plan : file.roots) {
                _partialRoot = nullptr;
                Node* n = BuildNode(plan, parent, top);
                _partialRoot = nullptr;
                built.push_back(n);
                // The root is listed under its name at this moment, which is the name reference
                // paths in this file must start with.
                top.roots.push_back({n->Name(), n});
            }
            // Must follow the loop over all roots: a field in the first root may refer to a node
            // in the last one.
            DecodeFields();
            CheckComponents();
        } catch (const SceneLoadError& e) {
            // A root whose BuildNode threw is not in built yet. One that finished is there already
            // and _partialRoot was reset, so no tree is destroyed twice.
            if (_partialRoot) built.push_back(_partialRoot);
            // Newest root first, the reverse of the order they were made in.
            for (auto it = built.rbegin(); it != built.rend(); ++it) engine.DestroyNodeTree(*it);
            engine.EndBuild();
            Log::Error(e.what());
            return false;
        }
        engine.EndBuild();
        if (roots) *roots = std::move(built);
        return true;
    }

private:
    // Holds plain pointers: the component belongs to its node, the field to the compiled plan and
    // the scope to _scopes, and all three must stay in place until DecodeFields is done.
    struct PendingField {
        Component* component;
        const FieldBinding<Component>* binding;
        const FieldPlan* field;
        Scope* scope;
    };
    struct PendingCheck {
        Component* component;
        const Scope* scope;
        std::string location;
    };

    // Resolves references and assets for the fields of one scope.
    class Context : public LoadContext {
    public:
        explicit Context(const Scope& scope) : _scope(scope) {}

        // Splits at the last colon: "Menu/Title:Label" gives the path "Menu/Title" and the type
        // "Label", and returns that component; without a colon the node itself is returned. A node
        // whose name holds a colon can therefore only be reached with a type added after it.
        Object* Resolve(const SceneValue& v) override {
            if (!v.IsString())
                throw SceneError(v.Location(),
                                 std::string("expected a reference (a node path or \"@id\"), found ") + KindName(v.GetKind()));
            std::string text = v.AsString();
            std::string nodePart = text, typeName;
            if (size_t colon = text.rfind(':'); colon != std::string::npos) {
                nodePart = text.substr(0, colon);
                typeName = text.substr(colon + 1);
                if (typeName.empty()) throw SceneError(v.Location(), "the reference '" + text + "' has no type after ':'");
            }
            Node* node = FindNode(nodePart);
            if (!node) {
                bool byId = !nodePart.empty() && nodePart[0] == '@';
                throw SceneError(v.Location(), "dangling reference '" + text + "': " +
                                                   (byId ? "no node in this file has the id '" + nodePart.substr(1) + "'"
                                                         : std::string("no node at that path in this file")));
            }
            if (typeName.empty()) return node;
            const ComponentType* type = ComponentRegistry::Find(typeName);
            if (!type) throw SceneError(v.Location(), "unknown component type '" + typeName + "' in the reference '" + text + "'");
            // With several components of the type on the node, the first one is taken.
            for (auto& c : node->Components())
                if (ComponentRegistry::Find(*c) == type) return c.get();
            throw SceneError(v.Location(), "dangling reference '" + text + "': the node has no " + typeName);
        }

        std::shared_ptr<const void> LoadAsset(std::type_index type, const SceneValue& v) override {
            if (!v.IsString())
                throw SceneError(v.Location(), std::string("expected an asset path, found ") + KindName(v.GetKind()));
            std::string error;
            auto asset = Resources::TryLoad(type, v.AsString(), error);
            if (!asset) throw SceneError(v.Location(), error);
            return asset;
        }

    private:
        // For "Menu/Panel/Title" the root "Menu" is looked up by name and "Panel/Title" is left to
        // FindPath. The first root with that name decides: a second root of the same name is not
        // tried. An empty path finds nothing.
        Node* FindNode(const std::string& path) const {
            if (path.empty()) return nullptr;
            if (path[0] == '@') {
                auto it = _scope.ids.find(path.substr(1));
                return it == _scope.ids.end() ? nullptr : it->second;
            }
            size_t slash = path.find('/');
            std::string rootName = path.substr(0, slash);
            for (auto& [name, node] : _scope.roots)
                if (name == rootName) return slash == std::string::npos ? node : node->FindPath(path.substr(slash + 1));
            return nullptr;
        }
        const Scope& _scope;
    };

    // The reference returned stays valid while more scopes are added, because a deque does not
    // move its elements when it grows at the end.
    Scope& NewScope(std::shared_ptr<const SourceFile> source, const Scope* user, std::string useLocation) {
        Scope& s = _scopes.emplace_back();
        // Has to come before source is moved from on the next line.
        s.document = std::shared_ptr<const Json>(source, &source->root);
        s.source = std::move(source);
        s.user = user;
        s.useLocation = std::move(useLocation);
        return s;
    }

    [[noreturn]] static void Fail(const Scope& scope, const std::string& location, const std::string& reason) {
        throw SceneLoadError(Describe(scope, location, reason));
    }

    // Applies only what the plan gives, so on a template copy everything else keeps the value the
    // template set.
    static void Place(const NodePlan& plan, Node* n) {
        if (plan.active) n->SetActive(*plan.active);
        if (plan.layer) n->SetLayer(*plan.layer);
        // Anchors and size before the position: a local position depends on the parent rect and anchors.
        if (plan.anchorMin) n->SetAnchorMin(*plan.anchorMin);
        if (plan.anchorMax) n->SetAnchorMax(*plan.anchorMax);
        if (plan.pivot) n->SetPivot(*plan.pivot);
        if (plan.sizeDelta) n->SetSizeDelta(*plan.sizeDelta);
        if (plan.placement == NodePlan::Placement::Anchored) n->SetAnchoredPosition3D(plan.placementValue);
        if (plan.placement == NodePlan::Placement::Local) n->SetLocalPosition(plan.placementValue);
        if (plan.rotation) n->SetLocalRotation(*plan.rotation);
        if (plan.scale) n->SetLocalScale(*plan.scale);
    }

    // For a template the copy is built first, in a scope of its own, and this plan's name,
    // placement, components and children are then laid on top of it.
    Node* BuildNode(const NodePlan& plan, Node* parent, Scope& scope) {
        Node* n = nullptr;
        if (plan.templ) {
            const CompiledFile& inner = plan.templ->Compiled();
            Scope& innerScope = NewScope(inner.source, &scope, plan.templateLocation);
            // A template file has exactly one root, which the compiler enforces, so roots[0]
            // exists.
            n = BuildNode(inner.roots[0], parent, innerScope);
            // Listed before the renaming below, so paths inside the template keep working with the
            // root name the template itself uses.
            innerScope.roots.push_back({n->Name(), n});
            if (plan.name) n->SetName(*plan.name);
            Place(plan, n);
        } else {
            n = Node::Create(*plan.name, parent);
            // A root that fails half-way must still be destroyed.
            if (parent == _parent && !_partialRoot) _partialRoot = n;
            Place(plan, n);
        }
        // The id goes to the file that wrote this plan. One node can have an id inside its
        // template and a different one in the file using it.
        if (!plan.id.empty()) scope.ids[plan.id] = n;
        for (auto& c : plan.components) AddComponent(c, n, scope);
        for (auto& child : plan.children) BuildNode(child, n, scope);
        // Comes last so that the targets exist, and so that these values are queued behind the
        // template's own and overwrite them when decoded.
        for (auto& o : plan.overrides) Override(o, n, scope);
        return n;
    }

    void AddComponent(const ComponentPlan& plan, Node* n, Scope& scope) {
        // Registrations may have changed since the file was checked (a cached template).
        const ComponentType* type = ComponentRegistry::Find(plan.type);
        if (!type) Fail(scope, plan.location + "/type", "unknown component type '" + plan.type + "'");
        std::unique_ptr<Component> made;
        try {
            made = type->Create();
        } catch (const std::exception& e) {
            // Run catches only SceneLoadError, so a failing factory has to be converted here to
            // get the cleanup.
            Fail(scope, plan.location, plan.type + " could not be made: " + e.what());
        }
        made->SetEnabled(plan.enabled);
        Component* c = n->AttachComponent(std::move(made));
        _checks.push_back({c, &scope, plan.location});
        for (auto& f : plan.fields) Pend(c, *type, f, scope);
    }

    void Pend(Component* c, const ComponentType& type, const FieldPlan& f, Scope& scope) {
        const FieldBinding<Component>* binding = type.FindField(f.name);
        if (!binding || !binding->authored) Fail(scope, f.location, type.Name() + " has no field '" + f.name + "'");
        _fields.push_back({c, binding, &f, &scope});
    }

    // Counts only components of the wanted type: with index 1 the first match compares 0 and the
    // second compares 1 and is taken.
    void Override(const OverridePlan& o, Node* root, Scope& scope) {
        Node* target = o.nodePath.empty() ? root : root->FindPath(o.nodePath);
        const ComponentType* type = ComponentRegistry::Find(o.type);
        size_t seen = 0;
        if (target && type)
            for (auto& c : target->Components())
                if (ComponentRegistry::Find(*c) == type && seen++ == o.index) {
                    // The scope is that of the file holding "set", so a reference in the new value
                    // is looked up there and not inside the template.
                    Pend(c.get(), *type, o.field, scope);
                    return;
                }
        Fail(scope, o.field.location, "the template copy has no such component to set");
    }

    void DecodeFields() {
        for (auto& p : _fields) {
            Context context(*p.scope);
            try {
                p.binding->decode(*p.component, JsonSceneValue(p.scope->document, p.field->value, p.field->location),
                                  context);
            } catch (const SceneError& e) {
                // A SceneError knows only location and reason; the scope supplies the file and the
                // chain of template uses.
                Fail(*p.scope, e.Location(), e.Reason());
            } catch (const SceneLoadError&) {
                throw;
            } catch (const std::exception& e) {
                Fail(*p.scope, p.field->location, e.what());
            }
        }
    }

    // Runs after decoding, so a component judges its final values. The first component with
    // problems ends the build, with all of its problems joined by "; ".
    void CheckComponents() {
        std::vector<std::string> problems;
        for (auto& check : _checks) {
            problems.clear();
            check.component->CheckSceneData(problems);
            if (problems.empty()) continue;
            std::string reason;
            for (auto& p : problems) reason += (reason.empty() ? "" : "; ") + p;
            Fail(*check.scope, check.location, reason);
        }
    }

    Node* _parent = nullptr;
    Node* _partialRoot = nullptr;
    std::deque<Scope> _scopes;
    std::vector<PendingField> _fields;
    std::vector<PendingCheck> _checks;
};

}  // namespace

bool BuildFile(const CompiledFile& file, Node* parent, std::vector<Node*>* roots) {
    return Builder().Run(file, parent, roots);
}

}  // namespace bs::detail
