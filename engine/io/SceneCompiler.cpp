/*
 * Turns scene and template JSON into checked plans of nodes, components and overrides, and warms
 * the asset cache with what their fields name. LoadSceneFile reads a file, compiles it and then
 * walks the plan in PreloadAssets. A node's template is loaded during compilation through the
 * cache, which comes back into LoadTemplateFile on the same thread, so loads nest and thread-local
 * lists let an inner one see the outer ones. Problems are thrown as SceneLoadError and become an
 * Error in LoadSceneFile. Field plans point into the parsed JSON, which the compiled file keeps
 * alive through its source.
 */
#include <algorithm>
#include <atomic>
#include <charconv>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Layers.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/JsonSceneValue.h"
#include "engine/io/ResourceCache.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneLoadError.h"
#include "engine/io/ScenePlan.h"

namespace bs::detail {

namespace {

// Files being compiled on this thread, outermost first: a template that reaches itself is a cycle.
thread_local std::vector<std::string> t_compiling;

// Files whose load (compiling and preloading what they name) runs on this thread, outermost first: a file
// whose fields name a file on this list would be loaded again inside its own load, for ever.
thread_local std::vector<std::string> t_loading;

// Keeps a path on one of the thread's lists for the length of a scope, also when an exception
// leaves it. The destructor pops whatever is last, so guards on one list must end in reverse order
// of their creation; a copy would pop twice, hence no copying.
class PathGuard {
public:
    PathGuard(std::vector<std::string>& stack, const std::string& path) : _stack(stack) { _stack.push_back(path); }
    ~PathGuard() { _stack.pop_back(); }
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;

private:
    std::vector<std::string>& _stack;
};

// A file found reaching itself inside a preload the asset cache ran (which keeps failures to itself):
// the outer file picks it up and fails with it.
thread_local std::string t_reachError;

// The assets a file's load names other than templates (pictures, sounds, data files), gathered while its
// fields are walked and then decoded side by side once the walk is done. Templates are read during the
// walk, on its thread, where a file reaching itself is seen; nothing else can reach a scene file or a
// template. Null outside a load; nested loads on the same thread add to the outermost one's list.
thread_local std::vector<std::string>* t_decodeLater = nullptr;

// The asset paths the file being walked names, its templates' included. Null outside a walk.
thread_local std::vector<std::string>* t_reached = nullptr;

// Loads each path (but as a template) into the asset cache, on up to eight threads, the caller's among them.
void PreloadSideBySide(std::vector<std::string>& paths) {
    if (paths.empty()) return;
    // A picture named by many fields is decoded once; without this, two threads could miss the
    // cache for the same path and both decode it.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // fetch_add gives each index to one worker, so no lock is needed on paths. A worker stops
        // at its first index past the end.
        for (size_t i; (i = next.fetch_add(1)) < paths.size();) Resources::PreloadOtherKinds(paths[i]);
    };
#ifdef __EMSCRIPTEN__
    const size_t helpers = 0;  // a page has no worker threads: the caller decodes them all
#else
    // Three paths on an eight-core machine give min(3, 8, 8) - 1 = 2 helpers, with the caller as
    // the third worker. hardware_concurrency may return 0, which max raises to 1; with the empty
    // list already handled, the unsigned subtraction cannot wrap.
    const size_t helpers = std::min<size_t>({paths.size(), 8, std::max(1u, std::thread::hardware_concurrency())}) - 1;
#endif
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();
    // The workers use paths and next by reference, so all of them must finish before this function
    // returns.
    for (auto& t : threads) t.join();
}

// Deeper than any authored layout; the compiler and the builder walk nodes recursively.
constexpr int MAX_NODE_DEPTH = 64;

// Starts at the first place closing stands on the stack, leaving out the files that merely led to
// the loop: for [a, b, c] closed by b the text is "b -> c -> b".
std::string Chain(const std::vector<std::string>& stack, const std::string& closing) {
    auto it = std::find(stack.begin(), stack.end(), closing);
    std::string chain;
    for (; it != stack.end(); ++it) chain += *it + " -> ";
    return chain + closing;
}

std::string CycleText(const std::string& closing) { return "template cycle: " + Chain(t_compiling, closing); }

// Node values are plain numbers and vectors: a reference or an asset there is a mistake.
class PlainValues : public LoadContext {
public:
    Object* Resolve(const SceneValue& v) override { throw SceneError(v.Location(), "a reference is not allowed here"); }
    std::shared_ptr<const void> LoadAsset(std::type_index, const SceneValue& v) override {
        throw SceneError(v.Location(), "an asset is not allowed here");
    }
};

const char* KindOf(const Json& j) { return KindName(JsonSceneValue(nullptr, &j, "").GetKind()); }

// Gives the children as they stand once templates are applied: those of the template's root first,
// itself possibly built on a template, then the node's own. A template with A and B used by a node
// adding C gives A, B, C. The pointers lead into the plans and last only while those stay
// unchanged.
void CollectChildren(const NodePlan& node, std::vector<const NodePlan*>& out) {
    if (node.templ) CollectChildren(node.templ->Compiled().roots[0], out);
    for (auto& c : node.children) out.push_back(&c);
}

// Same order as CollectChildren, and it decides what an index in "Type[2].field" means: with two
// Text components in the template and one added by the node, the node's own is Text[2].
void CollectComponents(const NodePlan& node, std::vector<const ComponentPlan*>& out) {
    if (node.templ) CollectComponents(node.templ->Compiled().roots[0], out);
    for (auto& c : node.components) out.push_back(&c);
}

// Serves one file and one Run, since _ids gathers that file's ids. The first problem ends the work
// by exception, so no partly checked plan gets out.
class Compiler {
public:
    // Members are initialised in the order they are declared, and _document is made from _source,
    // so _source must stay declared before it.
    Compiler(std::shared_ptr<const SourceFile> source, FileKind kind)
        : _source(std::move(source)), _document(_source, &_source->root), _kind(kind) {}

    // Locations are paths into the JSON, such as "/nodes/0/children/2", with "" for the whole
    // file. Unknown members are errors, so a misspelt name is reported instead of ignored.
    std::shared_ptr<const CompiledFile> Run() {
        auto out = std::make_shared<CompiledFile>();
        out->source = _source;
        const Json& root = _source->root;
        if (!root.is_object())
            Fail("", std::string("expected an object {\"scene\": ..., \"nodes\": [...]}, found ") + KindOf(root));
        const Json* nodes = nullptr;
        for (auto it = root.begin(); it != root.end(); ++it) {
            std::string loc = Key("", it.key());
            if (it.key() == "scene") {
                if (!it->is_string()) Fail(loc, std::string("expected a string, found ") + KindOf(*it));
                out->sceneName = it->get<std::string>();
            } else if (it.key() == "nodes") {
                if (!it->is_array()) Fail(loc, std::string("expected an array of nodes, found ") + KindOf(*it));
                nodes = &*it;
            } else {
                Fail(loc, "unknown member '" + it.key() + "' (a scene file has \"scene\" and \"nodes\")");
            }
        }
        // Checked before any node is compiled. Code that uses a template reads roots[0] without a
        // test and relies on the one-root rule below.
        if (!nodes) Fail("", "the file has no \"nodes\"");
        if (_kind == FileKind::Template && nodes->size() != 1)
            Fail("/nodes", "a template file needs exactly one root node, found " + std::to_string(nodes->size()));
        out->roots.reserve(nodes->size());
        for (size_t i = 0; i < nodes->size(); ++i)
            out->roots.push_back(CompileNode((*nodes)[i], "/nodes/" + std::to_string(i), 1));
        return out;
    }

private:
    // Marked noreturn, so the code after a failed check can count on the checked condition without
    // a return of its own.
    [[noreturn]] void Fail(const std::string& location, const std::string& reason) const {
        throw SceneLoadError(_source->displayPath, location, reason);
    }

    // The key is escaped because member names can hold '/', as "set" keys like "Child/Type.field"
    // do, and '/' also separates the levels of a location.
    static std::string Key(const std::string& location, const std::string& key) {
        return location + "/" + EscapePointerToken(key);
    }

    template <class T>
    T Decode(const Json& j, const std::string& location) const {
        T out{};
        PlainValues context;
        // A codec's SceneError knows the place in the JSON but not the file; it is thrown again
        // through Fail, which adds the file's display path.
        try {
            FieldCodec<T>::Decode(JsonSceneValue(_document, &j, location), out, context);
        } catch (const SceneError& e) {
            Fail(e.Location(), e.Reason());
        }
        return out;
    }

    std::string String(const Json& j, const std::string& location) const {
        if (!j.is_string()) Fail(location, std::string("expected a string, found ") + KindOf(j));
        return j.get<std::string>();
    }

    bool Bool(const Json& j, const std::string& location) const {
        if (!j.is_boolean()) Fail(location, std::string("expected true or false, found ") + KindOf(j));
        return j.get<bool>();
    }

    // 2 gives (2, 2, 2), [2, 3] gives (2, 3, 1) and [2, 3, 4] is taken as it is. The length is
    // checked before decoding, so the later size test has only 2 or 3 to tell apart.
    Vector3 Scale(const Json& j, const std::string& location) const {
        if (j.is_number()) {
            float s = Decode<float>(j, location);
            return {s, s, s};
        }
        if (!j.is_array() || j.size() < 2 || j.size() > 3)
            Fail(location, std::string("expected a scale: a number, [x, y] or [x, y, z], found ") + KindOf(j));
        Vector3 v = Decode<Vector3>(j, location);
        if (j.size() == 2) v.z = 1;  // a flat scale leaves depth alone
        return v;
    }

    // Returns an owning pointer that the plan keeps, so the template outlives any later clearing
    // of the cache. On a miss, LoadCached runs the template's own compile and preload before this
    // returns.
    TemplatePtr Template(const Json& j, const std::string& location) const {
        std::string path = String(j, location);
        std::string normalized, error;
        if (!Resources::CheckPath(path, normalized, error))
            Fail(location, "bad template path '" + path + "': " + error);
        // Tested before loading, so that the message names the exact member that closes the cycle
        // in this file.
        if (IsCompiling(normalized)) Fail(location, CycleText(normalized));
        if (auto cached = CachedAsset(typeid(SceneTemplate), normalized))
            return std::static_pointer_cast<const SceneTemplate>(cached);
        std::string full = Resources::Find(normalized, error);
        if (full.empty()) Fail(location, "template '" + normalized + "' not found");
        auto loaded = LoadCached(typeid(SceneTemplate), normalized, full, error);
        // error already describes the problem in the inner file. The suffix adds where it was
        // used, for example "assets/a.json: /nodes/0/template", and nested templates add one
        // suffix per level.
        if (!loaded) throw SceneLoadError(error + " (template used at " + _source->displayPath + ": " + location + ")");
        return std::static_pointer_cast<const SceneTemplate>(loaded);
    }

    NodePlan CompileNode(const Json& j, const std::string& location, int depth) {
        if (!j.is_object()) Fail(location, std::string("expected a node object, found ") + KindOf(j));
        // Roots start at depth 1, so a node at level 64 is accepted and its child is refused. This
        // bounds the recursion below.
        if (depth > MAX_NODE_DEPTH)
            Fail(location, "nodes nested deeper than " + std::to_string(MAX_NODE_DEPTH) + " levels");
        NodePlan plan;
        plan.location = location;
        // The template first: "set" is checked against it.
        if (auto t = j.find("template"); t != j.end()) {
            plan.templateLocation = Key(location, "template");
            plan.templ = Template(*t, plan.templateLocation);
        }
        // "set" is only noted during the loop and checked after it, because an override may
        // address components or children this node adds, and those must be in the plan first.
        const Json* overrides = nullptr;
        std::string overridesLocation;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = *it;
            std::string loc = Key(location, key);
            if (key == "name") {
                plan.name = String(v, loc);
            } else if (key == "id") {
                plan.id = String(v, loc);
                if (plan.id.empty()) Fail(loc, "an id cannot be empty");
                // emplace leaves an existing entry alone, so seen->second is the place of the
                // first use. Ids are compared within one file; a template is compiled by its own
                // Compiler with its own map.
                auto [seen, fresh] = _ids.emplace(plan.id, loc);
                if (!fresh) Fail(loc, "the id '" + plan.id + "' is already used at " + seen->second);
            } else if (key == "active") {
                plan.active = Bool(v, loc);
            } else if (key == "layer") {
                std::string name = String(v, loc);
                int layer = Layers::NameToLayer(name);
                if (layer < 0) Fail(loc, "unknown layer '" + name + "'");
                plan.layer = layer;
            } else if (key == "anchorMin") {
                plan.anchorMin = Decode<Vector2>(v, loc);
            } else if (key == "anchorMax") {
                plan.anchorMax = Decode<Vector2>(v, loc);
            } else if (key == "pivot") {
                plan.pivot = Decode<Vector2>(v, loc);
            } else if (key == "sizeDelta") {
                plan.sizeDelta = Decode<Vector2>(v, loc);
            } else if (key == "anchoredPosition" || key == "position") {
                // Both members write the same placementValue, so whichever comes second is refused
                // instead of replacing the first.
                if (plan.placement != NodePlan::Placement::None)
                    Fail(loc, "a node has \"position\" or \"anchoredPosition\", not both");
                plan.placement = key == "position" ? NodePlan::Placement::Local : NodePlan::Placement::Anchored;
                plan.placementValue = Decode<Vector3>(v, loc);
            } else if (key == "rotation") {
                plan.rotation = Decode<Quaternion>(v, loc);
            } else if (key == "scale") {
                plan.scale = Scale(v, loc);
            } else if (key == "components") {
                if (!v.is_array()) Fail(loc, std::string("expected an array of components, found ") + KindOf(v));
                for (size_t i = 0; i < v.size(); ++i)
                    plan.components.push_back(CompileComponent(v[i], loc + "/" + std::to_string(i)));
            } else if (key == "children") {
                if (!v.is_array()) Fail(loc, std::string("expected an array of nodes, found ") + KindOf(v));
                for (size_t i = 0; i < v.size(); ++i)
                    plan.children.push_back(CompileNode(v[i], loc + "/" + std::to_string(i), depth + 1));
            } else if (key == "template") {
                // read above
            } else if (key == "set") {
                overrides = &v;
                overridesLocation = loc;
            } else {
                Fail(loc, "unknown node member '" + key + "'");
            }
        }
        // A node built on a template may leave its name out and takes that of the template's root.
        // EffectiveName depends on this check when it reads the name.
        if (!plan.templ && !plan.name) Fail(location, "a node needs a \"name\"");
        if (overrides) {
            if (!plan.templ) Fail(overridesLocation, "\"set\" needs a \"template\" to override");
            if (!overrides->is_object())
                Fail(overridesLocation,
                     std::string("expected an object {\"Type.field\": value}, found ") + KindOf(*overrides));
            for (auto it = overrides->begin(); it != overrides->end(); ++it)
                plan.overrides.push_back(Override(plan, it.key(), *it, Key(overridesLocation, it.key())));
        }
        return plan;
    }

    // The type is looked up first because the fields are checked against it. Every member but
    // "type" and "enabled" is then taken as a field name, so a component field called "enabled"
    // cannot be set from a file.
    ComponentPlan CompileComponent(const Json& j, const std::string& location) const {
        if (!j.is_object())
            Fail(location, std::string("expected a component object {\"type\": ...}, found ") + KindOf(j));
        ComponentPlan plan;
        plan.location = location;
        auto typeIt = j.find("type");
        if (typeIt == j.end()) Fail(location, "a component needs a \"type\"");
        plan.type = String(*typeIt, Key(location, "type"));
        const ComponentType* type = ComponentRegistry::Find(plan.type);
        if (!type) Fail(Key(location, "type"), "unknown component type '" + plan.type + "'");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            std::string loc = Key(location, key);
            if (key == "type") continue;
            if (key == "enabled") {
                plan.enabled = Bool(*it, loc);
                continue;
            }
            plan.fields.push_back(Field(*type, key, *it, loc));
        }
        return plan;
    }

    // Checks that the field exists and may be authored, but does not decode the value. The plan
    // keeps the address of v, which must therefore lie in the source document and not in a
    // temporary.
    FieldPlan Field(const ComponentType& type, const std::string& name, const Json& v, const std::string& loc) const {
        const FieldBinding<Component>* field = type.FindField(name);
        if (!field) Fail(loc, type.Name() + " has no field '" + name + "'");
        if (!field->authored) Fail(loc, type.Name() + " field '" + name + "' is runtime state, not read from files");
        return FieldPlan{name, &v, loc};
    }

    // "Type.field", "Type[2].field", "Child/Grandchild/Type.field".
    OverridePlan Override(const NodePlan& node, const std::string& key, const Json& v, const std::string& loc) const {
        OverridePlan o;
        // For "Row/Icon/Image[1].color", the last slash gives nodePath "Row/Icon" and tail
        // "Image[1].color"; the first dot then gives "Image[1]" and "color". Cutting at the slash
        // first lets node names hold dots.
        size_t slash = key.rfind('/');
        std::string tail = slash == std::string::npos ? key : key.substr(slash + 1);
        o.nodePath = slash == std::string::npos ? std::string() : key.substr(0, slash);
        size_t dot = tail.find('.');
        std::string typePart = dot == std::string::npos ? std::string() : tail.substr(0, dot);
        std::string fieldName = dot == std::string::npos ? std::string() : tail.substr(dot + 1);
        if (size_t open = typePart.find('['); open != std::string::npos) {
            std::string digits = typePart.substr(open + 1);
            // At least one digit and the closing bracket: "Image[1]" leaves "1]" and passes, while
            // "Image[]" and "Image[1" do not. A bad form clears typePart, so it ends in the
            // general format error below.
            bool ok = digits.size() >= 2 && digits.back() == ']' &&
                      std::all_of(digits.begin(), digits.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
            if (!ok)
                typePart.clear();
            else {
                // The characters are known to be digits, so a failure here means the number does
                // not fit the index. The closing bracket is left out of the range.
                auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size() - 1, o.index);
                if (ec != std::errc() || end != digits.data() + digits.size() - 1)
                    Fail(loc, "the index in '" + key + "' is too large");
                typePart = typePart.substr(0, open);
            }
        }
        if (typePart.empty() || fieldName.empty())
            Fail(loc, "expected \"Type.field\", \"Type[index].field\" or \"Child/Type.field\"");
        o.type = typePart;

        const NodePlan* target = &node;
        if (!o.nodePath.empty()) {
            std::string_view rest = o.nodePath;
            // Goes down one name per turn: "Row/Icon" looks for Row among the node's children,
            // drops four characters and looks for Icon among Row's. Template children are searched
            // first, and of several with the same name the first is taken. A name not found leaves
            // target null, which ends the loop.
            while (target) {
                size_t s = rest.find('/');
                std::string_view part = rest.substr(0, s);
                std::vector<const NodePlan*> children;
                CollectChildren(*target, children);
                const NodePlan* next = nullptr;
                for (auto* c : children)
                    if (EffectiveName(*c) == part) {
                        next = c;
                        break;
                    }
                target = next;
                if (s == std::string_view::npos) break;
                rest.remove_prefix(s + 1);
            }
            if (!target) Fail(loc, "the template has no node '" + o.nodePath + "'");
        }
        const ComponentType* type = ComponentRegistry::Find(o.type);
        if (!type) Fail(loc, "unknown component type '" + o.type + "'");
        std::vector<const ComponentPlan*> components;
        CollectComponents(*target, components);
        size_t count = std::count_if(components.begin(), components.end(), [&](auto* c) { return c->type == o.type; });
        // Indexes start at 0, so with two Image components Image[1] is the last valid one and
        // Image[2] is refused with the count in the message.
        if (o.index >= count) {
            std::string where = o.nodePath.empty() ? "the template's root" : "'" + o.nodePath + "'";
            Fail(loc, count == 0 ? where + " has no " + o.type
                                 : where + " has " + std::to_string(count) + " " + o.type + ", no " + o.type + "[" +
                                       std::to_string(o.index) + "]");
        }
        o.field = Field(*type, fieldName, v, loc);
        return o;
    }

    std::shared_ptr<const SourceFile> _source;
    // Points at the root inside _source and shares its ownership, so whoever holds this pointer
    // keeps the whole source file alive.
    std::shared_ptr<const Json> _document;
    FileKind _kind;
    std::unordered_map<std::string, std::string> _ids;  // id -> where it was first given
};

// Every string of a field may name an asset; loading it now keeps file work off the main thread.
void PreloadValue(const CompiledFile& file, const Json& v, const std::string& location) {
    // The plan does not say which strings are assets, so the path rules and the loaders'
    // extensions decide. A label such as "Hello" passes CheckPath, but is not loaded unless some
    // loader claims its ending.
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        std::string normalized, error;
        if (!Resources::CheckPath(s, normalized, error)) return;
        // Both lists are needed. When a.json uses b.json as a node template, b's fields are walked
        // while a is still being compiled, so a is on t_compiling and not yet on t_loading.
        for (auto* stack : {&t_compiling, &t_loading})
            if (std::find(stack->begin(), stack->end(), normalized) != stack->end()) {
                t_reachError = SceneLoadError::Format(file.source->displayPath, location,
                                                      "the file reaches itself: " + Chain(*stack, normalized));
                throw SceneLoadError(t_reachError);
            }
        // Noted before anything is loaded, so the list can also hold plain text that passed
        // CheckPath; its users must expect names without an asset.
        if (t_reached) t_reached->push_back(normalized);
        if (t_decodeLater) {
            Resources::PreloadTemplate(normalized);
            // A template that was already cached is not walked again, so what it reaches is taken
            // from the list stored when it was loaded.
            if (t_reached)
                if (auto held = CachedAsset(typeid(SceneTemplate), normalized)) {
                    const auto& inner = static_cast<const SceneTemplate*>(held.get())->Compiled().assets;
                    t_reached->insert(t_reached->end(), inner.begin(), inner.end());
                }
            // A ".json" path can be both a template and another kind of asset, so it may be read
            // above and queued here too. The string is moved away and must not be used after this.
            if (Resources::OtherKindsClaim(normalized)) t_decodeLater->push_back(std::move(normalized));
        } else {
            Resources::Preload(normalized);
        }
        if (!t_reachError.empty()) throw SceneLoadError(std::exchange(t_reachError, {}));
    } else if (v.is_array()) {
        // Fields can nest lists and objects to any depth, so the walk follows both and extends the
        // location as it goes. Numbers, booleans and null name nothing and are passed over.
        for (size_t i = 0; i < v.size(); ++i) PreloadValue(file, v[i], location + "/" + std::to_string(i));
    } else if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            PreloadValue(file, *it, location + "/" + EscapePointerToken(it.key()));
    }
}

void PreloadNode(const CompiledFile& file, const NodePlan& node) {
    // A template node's template was loaded by the compiler; the file reaches it and all it reaches.
    if (node.templ && t_reached) {
        const auto& inner = node.templ->Compiled().assets;
        t_reached->push_back(node.templ->AssetPath());
        t_reached->insert(t_reached->end(), inner.begin(), inner.end());
    }
    // Only what this file itself writes is walked. The fields inside a node's template were walked
    // when that template was loaded.
    for (auto& c : node.components)
        for (auto& f : c.fields) PreloadValue(file, *f.value, f.location);
    for (auto& o : node.overrides) PreloadValue(file, *o.field.value, o.field.location);
    for (auto& child : node.children) PreloadNode(file, child);
}

}  // namespace

// Sees this thread's compiles only. The same file being compiled on another thread is no cycle and
// is not reported.
bool IsCompiling(const std::string& assetPath) {
    return std::find(t_compiling.begin(), t_compiling.end(), assetPath) != t_compiling.end();
}

// Follows templates inward until one gives a name. The compiler refuses a node with neither name
// nor template, so the optional is set when it is read. The reference points into the plan and
// lasts as long as it does.
const std::string& EffectiveName(const NodePlan& plan) {
    if (plan.name || !plan.templ) return *plan.name;
    return EffectiveName(plan.templ->Compiled().roots[0]);
}

// Throws on failure: an unreadable file gets the Io error kind, while a parse error keeps the
// default one. Both use an empty location, as no JSON value can be pointed at yet.
std::shared_ptr<const SourceFile> ReadSourceFile(const std::string& assetPath, const std::string& fullPath) {
    auto source = std::make_shared<SourceFile>();
    source->assetPath = assetPath;
    source->displayPath = "assets/" + assetPath;
    std::string error;
    auto text = ReadFile(fullPath, &error);
    if (!text) throw SceneLoadError(source->displayPath, "", error, ErrorKind::Io);
    if (!ParseJson(*text, source->root, error)) throw SceneLoadError(source->displayPath, "", error);
    return source;
}

std::shared_ptr<const CompiledFile> CompileFile(std::shared_ptr<const SourceFile> source, FileKind kind) {
    if (IsCompiling(source->assetPath)) throw SceneLoadError(source->displayPath, "", CycleText(source->assetPath));
    // Copies the path onto the list before source is moved into the compiler on the next line.
    PathGuard guard(t_compiling, source->assetPath);
    return Compiler(std::move(source), kind).Run();
}

// Loads what the fields of a compiled file name and returns the paths it reaches, its templates'
// included, sorted and without repeats. The outermost call on a thread also decodes the assets
// gathered by the loads nested in its walk.
std::vector<std::string> PreloadAssets(const CompiledFile& file) {
    PathGuard guard(t_loading, file.source->assetPath);
    std::vector<std::string> reached;
    // Each file gathers into a list of its own, so a template loaded during the walk does not
    // write into this one. The outer list has to be put back on both ways out, as reached is a
    // local.
    std::vector<std::string>* outer = std::exchange(t_reached, &reached);
    auto walk = [&] {
        try {
            for (auto& root : file.roots) PreloadNode(file, root);
        } catch (...) {
            t_reached = outer;
            throw;
        }
        t_reached = outer;
        std::sort(reached.begin(), reached.end());
        reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
    };
    // Set means this load runs inside another file's walk: its assets join that file's list and
    // are decoded there, so threads are started once and not for each nested template.
    if (t_decodeLater) {
        walk();
        return reached;
    }
    std::vector<std::string> later;
    t_decodeLater = &later;
    try {
        walk();
    } catch (...) {
        // later is about to go out of scope, and a pointer left behind would make the next load on
        // this thread write to a dead list.
        t_decodeLater = nullptr;
        throw;
    }
    // Cleared before decoding, since the caller's thread decodes too: a load started from there
    // must begin a list of its own and not grow the one the workers are reading.
    t_decodeLater = nullptr;
    PreloadSideBySide(later);
    return reached;
}

Result<std::shared_ptr<const CompiledFile>> LoadSceneFile(const std::string& assetPath, const std::string& fullPath,
                                                          FileKind kind) {
    try {
        // Compiling comes first because the preload walks the finished plan. Run creates the
        // object as non-const, which is what makes writing through the cast below valid.
        auto compiled = CompileFile(ReadSourceFile(assetPath, fullPath), kind);
        // Made just now and not yet shared: the one place its list of assets is filled in.
        std::const_pointer_cast<CompiledFile>(compiled)->assets = PreloadAssets(*compiled);
        return compiled;
    } catch (const SceneLoadError& e) {
        return e.ToError();
    }
}

Result<std::shared_ptr<const SceneTemplate>> LoadTemplateFile(const std::string& fullPath) {
    // LoadingAssetPath is set by LoadCached while it runs the loader, so this belongs inside such
    // a load. It returns a reference to a thread-local that nested loads overwrite for a time, so
    // LoadSceneFile must use it before compiling; ReadSourceFile takes the copy.
    auto compiled = LoadSceneFile(Resources::LoadingAssetPath(), fullPath, FileKind::Template);
    if (!compiled) return std::move(compiled).error();
    return std::make_shared<const SceneTemplate>(*compiled);
}

}  // namespace bs::detail

namespace bs {

SceneTemplate::SceneTemplate(std::shared_ptr<const detail::CompiledFile> compiled) : _compiled(std::move(compiled)) {}
// This and RootName return references into the compiled file, valid for as long as something keeps
// that file alive, as this template does.
const std::string& SceneTemplate::AssetPath() const { return _compiled->source->assetPath; }
const std::string& SceneTemplate::RootName() const { return detail::EffectiveName(_compiled->roots[0]); }

}  // namespace bs
