/*
 * Finds asset files under an ordered list of roots and keeps what the loaders make of them in one
 * process-wide cache. CheckPath first normalises a path; the result is the name looked for under
 * the roots and, with the asset's type, the cache key. TryLoad and the preloads both end in
 * LoadCached, which runs the loader with the lock released and then stores the asset. Roots,
 * loaders and cache share one State behind a non-recursive mutex, so code holding it must not call
 * a method that locks it. HoldOnly weakens holds; Live renews them on request.
 */
#include "engine/io/Resources.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/io/ResourceCache.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/ScenePlan.h"

namespace bs {

namespace {

namespace fs = std::filesystem;

struct LoaderEntry {
    Resources::AnyLoader load;
    // Name endings that the preloads and OtherKindsClaim match a path against; a load by type
    // ignores them.
    std::vector<std::string> extensions;
};

struct State {
    // Guards every field below. A loader may load further assets, so it has to run with this
    // released, or the nested load would lock a mutex its own thread already holds.
    std::mutex mutex;
    // Tells roots not yet worked out from a list that was set to empty: after SetRoots with no
    // roots this is true, and no file is found.
    bool rootsKnown = false;
    std::vector<std::string> roots;
    std::unordered_map<std::type_index, LoaderEntry> loaders;
    // An entry is held (strong) while an open scene names it; after a scene change that no longer
    // does, only weakly, so whoever still uses it (a sound fading out, a kept node) shares the same
    // copy and the memory goes with the last user.
    struct Entry {
        std::shared_ptr<const void> strong;
        // Set together with strong on insertion and left in place when HoldOnly moves strong out,
        // which is how Live finds the asset again while some user keeps it.
        std::weak_ptr<const void> weak;
    };
    std::map<std::pair<std::type_index, std::string>, Entry> cache;
    std::vector<std::pair<std::string, std::string>> standIns;  // extension, the one that may replace it

    State() {
        // Templates are assets like any other, so a component field can hold one.
        loaders.emplace(std::type_index(typeid(SceneTemplate)),
                        LoaderEntry{[](const std::string& fullPath) -> Result<std::shared_ptr<const void>> {
                                        auto compiled = detail::LoadTemplateFile(fullPath);
                                        if (!compiled) return std::move(compiled).error();
                                        return std::shared_ptr<const void>(std::move(*compiled));
                                    },
                                    {".json"}});
    }
};

State& GetState() {
    // Built on first use, so a loader registered from another file's static initialiser finds it
    // ready; the language makes that first construction thread-safe.
    static State state;
    return state;
}

// The live asset of a cache entry; a weakly held one asked for again is held again. Under the lock.
std::shared_ptr<const void> Live(State& s,
                                 std::map<std::pair<std::type_index, std::string>, State::Entry>::iterator it) {
    if (it == s.cache.end()) return nullptr;
    if (!it->second.strong) {
        // Succeeds while a user still has the asset, and the cache then holds it again. Otherwise
        // the entry is erased, which invalidates the iterator, so callers must not use it after a
        // null result.
        it->second.strong = it->second.weak.lock();
        if (!it->second.strong) {
            s.cache.erase(it);
            return nullptr;
        }
    }
    return it->second.strong;
}

// The innermost load on this thread. LoadCached sets it around the loader call and then puts the
// earlier value back, so an outer loader still sees its own path after loading another asset.
thread_local std::string t_loadingPath;

// "/srv/a//" becomes "/srv/a", but a lone "/" stays, as removing it would leave an empty root.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::vector<std::string> DefaultRoots() {
    std::vector<std::string> roots;
    // Normalising comes before the comparison, so one folder spelled two ways is searched once.
    // lexically_normal keeps a final slash, hence the extra trimming.
    auto add = [&](std::string root) {
        if (root.empty()) return;
        root = WithoutTrailingSlash(fs::path(root).lexically_normal().string());
        for (auto& r : roots)
            if (r == root) return;
        roots.push_back(std::move(root));
    };
    if (const char* env = std::getenv("BS_ASSETS_DIR")) add(env);
    // An installed player keeps its assets beside it: <prefix>/games/bandstage, <prefix>/share/bandstage/assets.
    std::error_code ec;
    // Where this link does not exist, ec is set and the installed layout is skipped. With the
    // program at /usr/games/bandstage, the two parent_path steps give /usr, and the folder tried
    // is /usr/share/bandstage/assets.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = exe.parent_path().parent_path() / "share" / "bandstage" / "assets";
        // Installed, it uses its own assets only, whatever build tree the machine also has.
        if (fs::is_directory(installed / "scenes", ec)) {
            // A root from BS_ASSETS_DIR was added earlier and still comes first in the returned
            // list.
            add(installed.string());
            return roots;
        }
    }
#ifdef BS_BUILD_ASSETS_DIR
    add(BS_BUILD_ASSETS_DIR);
#endif
#ifdef BS_SOURCE_DIR
    add(BS_SOURCE_DIR "/assets");
#endif
    return roots;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

namespace detail {

std::shared_ptr<const void> CachedAsset(std::type_index type, const std::string& normalizedPath) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // A hit on a weakly held asset makes the cache hold it again, so even this lookup can change
    // the entry and needs the lock.
    return Live(s, s.cache.find({type, normalizedPath}));
}

std::shared_ptr<const void> LoadCached(std::type_index type, const std::string& normalizedPath,
                                       const std::string& fullPath, std::string& error) {
    State& s = GetState();
    Resources::AnyLoader load;
    {
        std::lock_guard lock(s.mutex);
        if (auto cached = Live(s, s.cache.find({type, normalizedPath}))) return cached;
        auto loader = s.loaders.find(type);
        if (loader == s.loaders.end()) {
            error = "no loader is registered for this kind of asset";
            return nullptr;
        }
        // Copied out because RegisterAnyLoader may replace the entry once the lock is released.
        load = loader->second.load;
    }
    // Decoding runs outside the lock so other threads keep loading; a racing load of the same path
    // keeps whichever finished first.
    std::string saved = std::exchange(t_loadingPath, normalizedPath);
    std::shared_ptr<const void> asset;
    std::string reason;
    // A loader can fail through its Result or by throwing; both end as a reason. Catching here
    // also lets the line that restores t_loadingPath run.
    try {
        Result<std::shared_ptr<const void>> loaded = load(fullPath);
        if (loaded)
            asset = std::move(*loaded);
        else
            reason = loaded.error().message;
    } catch (const std::exception& e) {
        asset = nullptr;
        reason = e.what();
    }
    t_loadingPath = std::move(saved);
    if (!asset) {
        error = reason.empty() ? "the loader gave no asset and no reason" : reason;
        return nullptr;
    }
    std::lock_guard lock(s.mutex);
    // Two threads can both miss at the first lookup and both decode. The later one to arrive here
    // returns the stored copy and drops its own, which keeps one shared pointer per type and path.
    if (auto raced = Live(s, s.cache.find({type, normalizedPath}))) return raced;
    State::Entry entry{asset, asset};
    return s.cache.insert_or_assign(std::make_pair(type, normalizedPath), std::move(entry)).first->second.strong;
}

}  // namespace detail

std::vector<std::string> Resources::Roots() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // Worked out on the first call and then kept, so a later change of the environment shows only
    // after UseDefaultRoots. Callers get a copy and can walk it without the lock.
    if (!s.rootsKnown) {
        s.roots = DefaultRoots();
        s.rootsKnown = true;
    }
    return s.roots;
}

void Resources::SetRoots(std::vector<std::string> roots) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    for (auto& r : roots) r = WithoutTrailingSlash(std::move(r));
    s.roots = std::move(roots);
    s.rootsKnown = true;
    // Keys are relative paths, and the same key may name a different file under the new roots.
    s.cache.clear();
}

void Resources::UseDefaultRoots() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.rootsKnown = false;
    s.roots.clear();
    s.cache.clear();
}

// Splits the path at '/', drops empty and "." parts and lets ".." remove the part before it:
// "audio//x/../a.wav" keeps audio, pushes x, pops it, and gives "audio/a.wav". On failure
// normalized is left as it was. The parts are views into path, so path must not view the string
// passed as normalized, which is cleared before they are joined.
bool Resources::CheckPath(std::string_view path, std::string& normalized, std::string& error) {
    if (path.empty()) {
        error = "the path is empty";
        return false;
    }
    // Catches "C:/x" and also "C:x". The cast is needed because isalpha is undefined for negative
    // char values.
    bool drive = path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
    if (path[0] == '/' || drive) {
        error = "absolute paths are not allowed";
        return false;
    }
    if (path.find('\\') != std::string_view::npos) {
        error = "asset paths use '/', not '\\'";
        return false;
    }
    if (path.find('\0') != std::string_view::npos) {
        error = "the path holds a NUL character";
        return false;
    }
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) {
                error = "'..' leads out of the assets folder";
                return false;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // Reached by paths such as "." or "a/..", whose parts cancel out.
    if (parts.empty()) {
        error = "the path names no file";
        return false;
    }
    normalized.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) normalized += '/';
        normalized += parts[i];
    }
    return true;
}

std::string Resources::Find(std::string_view path, std::string& error) {
    std::string normalized;
    if (!CheckPath(path, normalized, error)) {
        error = "bad asset path '" + std::string(path) + "': " + error;
        return {};
    }
    std::vector<std::string> names{normalized};
    {
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        // With ".wav" allowed to become ".ogg", "a/b.wav" gives the names "a/b.wav" and "a/b.ogg",
        // in that order. The size test leaves out a path that is nothing but the extension.
        for (auto& [extension, standIn] : s.standIns)
            if (EndsWith(normalized, extension) && normalized.size() > extension.size())
                names.push_back(normalized.substr(0, normalized.size() - extension.size()) + standIn);
    }
    for (auto& root : Roots())
        for (auto& name : names) {
            std::string full = root + "/" + name;
            if (IsFile(full)) return full;
        }
    error = "asset '" + normalized + "' not found";
    return {};
}

std::string Resources::Find(std::string_view path) {
    std::string normalized, error;
    if (!CheckPath(path, normalized, error)) {
        Log::Error("Resources: bad asset path '" + std::string(path) + "': " + error);
        return {};
    }
    // A file that is merely missing gives "" with its reason dropped; only the rejected path above
    // is logged.
    return Find(normalized, error);
}

void Resources::AllowStandIn(std::string extension, std::string standIn) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    for (auto& entry : s.standIns)
        if (entry.first == extension && entry.second == standIn) return;
    s.standIns.emplace_back(std::move(extension), std::move(standIn));
}

std::vector<std::string> Resources::List(std::string_view folder, std::string_view suffix) {
    std::string normalized, error;
    if (!CheckPath(folder, normalized, error)) return {};
    // The set both sorts the names and merges those present in several roots.
    std::set<std::string> names;
    for (auto& root : Roots()) {
        std::error_code ec;
        // A root without this folder sets ec, so the loop is skipped and the next root is tried.
        for (fs::directory_iterator it(root + "/" + normalized, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (EndsWith(name, suffix) && it->is_regular_file(ec)) names.insert(name);
        }
    }
    std::vector<std::string> out;
    out.reserve(names.size());
    for (auto& n : names) out.push_back(normalized + "/" + n);
    return out;
}

void Resources::RegisterAnyLoader(std::type_index type, AnyLoader loader, std::vector<std::string> extensions) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.loaders[type] = LoaderEntry{std::move(loader), std::move(extensions)};
    // Assets made by the old loader would no longer match what a fresh load gives.
    std::erase_if(s.cache, [&](auto& entry) { return entry.first.first == type; });
}

bool Resources::HasLoader(std::type_index type) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.loaders.count(type) > 0;
}

std::shared_ptr<const void> Resources::TryLoad(std::type_index type, std::string_view path, std::string& error) {
    std::string normalized, reason;
    if (!CheckPath(path, normalized, reason)) {
        error = "bad asset path '" + std::string(path) + "': " + reason;
        return nullptr;
    }
    // A hit needs neither a loader nor the file. error is written only on failure, so inner
    // messages go to reason first.
    if (auto cached = detail::CachedAsset(type, normalized)) return cached;
    if (!HasLoader(type)) {
        error = "no loader is registered for the asset '" + normalized + "'";
        return nullptr;
    }
    std::string full = Find(normalized, reason);
    if (full.empty()) {
        error = reason;
        return nullptr;
    }
    auto asset = detail::LoadCached(type, normalized, full, reason);
    if (!asset) error = "asset '" + normalized + "' could not be loaded: " + reason;
    return asset;
}

std::shared_ptr<const void> Resources::LoadLogged(std::type_index type, std::string_view path) {
    std::string error;
    auto asset = TryLoad(type, path, error);
    if (!asset) Log::Error("Resources: " + error);
    return asset;
}

namespace {

enum class PreloadKinds { All, Template, Others };

void PreloadKindsOf(std::string_view path, PreloadKinds kinds) {
    std::string normalized, error;
    if (!Resources::CheckPath(path, normalized, error)) return;
    const std::type_index templateType = typeid(SceneTemplate);
    std::vector<std::type_index> types;
    {
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        for (auto& [type, entry] : s.loaders) {
            if ((kinds == PreloadKinds::Template && type != templateType) ||
                (kinds == PreloadKinds::Others && type == templateType))
                continue;
            for (auto& ext : entry.extensions)
                if (EndsWith(normalized, ext) && !Live(s, s.cache.find({type, normalized}))) {
                    types.push_back(type);
                    break;
                }
        }
    }
    if (types.empty()) return;
    std::string full = Resources::Find(normalized, error);
    if (full.empty()) return;
    // Runs after the lock above is released, because Find and LoadCached take it themselves.
    for (auto type : types) detail::LoadCached(type, normalized, full, error);
}

}  // namespace

void Resources::Preload(std::string_view path) { PreloadKindsOf(path, PreloadKinds::All); }
void Resources::PreloadTemplate(std::string_view path) { PreloadKindsOf(path, PreloadKinds::Template); }
void Resources::PreloadOtherKinds(std::string_view path) { PreloadKindsOf(path, PreloadKinds::Others); }

bool Resources::OtherKindsClaim(std::string_view path) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    for (auto& [type, entry] : s.loaders) {
        if (type == std::type_index(typeid(SceneTemplate))) continue;
        for (auto& ext : entry.extensions)
            if (EndsWith(path, ext)) return true;
    }
    return false;
}

const std::string& Resources::LoadingAssetPath() { return t_loadingPath; }

bool Resources::IsCached(std::type_index type, std::string_view path) {
    std::string normalized, error;
    if (!CheckPath(path, normalized, error)) return false;
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    auto it = s.cache.find({type, normalized});
    // Looks at the entry directly instead of through Live, so that asking does not make the cache
    // hold the asset again.
    return it != s.cache.end() && (it->second.strong || !it->second.weak.expired());
}

size_t Resources::UnloadUnused() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return std::erase_if(s.cache, [](auto& entry) {
        const State::Entry& e = entry.second;
        // A use count of 1 means the cache is the sole owner. A weak entry goes once its asset is
        // gone and stays while a user has it.
        return e.strong ? e.strong.use_count() == 1 : e.weak.expired();
    });
}

size_t Resources::HoldOnly(const std::vector<std::string>& paths) {
    const std::set<std::string_view> keep(paths.begin(), paths.end());
    State& s = GetState();
    std::vector<std::shared_ptr<const void>> released;
    {
        std::lock_guard lock(s.mutex);
        // Moving strong out empties it in the entry but leaves weak, so an asset with another user
        // can still be found.
        for (auto& [key, e] : s.cache)
            if (e.strong && !keep.count(key.second)) released.push_back(std::move(e.strong));
    }
    // Freed outside the lock: an asset going away may hold others.
    const size_t count = released.size();
    released.clear();
    std::lock_guard lock(s.mutex);
    // Removes entries whose last owner was the released list. Suppose a and b are held and paths
    // names a: b is let go and 1 is returned, whether b was freed here or lives on with a user.
    std::erase_if(s.cache, [](auto& entry) { return !entry.second.strong && entry.second.weak.expired(); });
    return count;
}

bool Resources::IsHeld(std::type_index type, std::string_view path) {
    std::string normalized, error;
    if (!CheckPath(path, normalized, error)) return false;
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    auto it = s.cache.find({type, normalized});
    return it != s.cache.end() && it->second.strong;
}

void Resources::ClearCache() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

TemplatePtr Resources::LoadTemplate(std::string_view path) {
    std::string given(path);
    std::vector<std::string> candidates;
    if (EndsWith(given, ".json")) {
        candidates.push_back(given);
    } else {
        // "Note" is tried as "templates/Note.json" and then "Note.json"; "ui/Note" only as
        // "ui/Note.json".
        if (given.find('/') == std::string::npos) candidates.push_back("templates/" + given + ".json");
        candidates.push_back(given + ".json");
    }
    std::string error;
    for (auto& candidate : candidates) {
        std::string normalized;
        if (!CheckPath(candidate, normalized, error)) {
            Log::Error("Resources: bad template path '" + given + "': " + error);
            return nullptr;
        }
        if (Find(normalized, error).empty()) continue;
        // The first candidate with a file decides: if it fails to load, that is logged and the
        // next one is not tried. The cast holds because the cache entry is keyed by this type.
        return std::static_pointer_cast<const SceneTemplate>(LoadLogged(typeid(SceneTemplate), normalized));
    }
    Log::Error("Resources: template '" + given + "' not found");
    return nullptr;
}

Node* Resources::Instantiate(std::string_view templatePath, Node* parent) {
    TemplatePtr t = LoadTemplate(templatePath);
    return t ? bs::Instantiate(*t, parent) : nullptr;
}

Node* Instantiate(const SceneTemplate& source, Node* parent) {
    std::vector<Node*> roots;
    if (!detail::BuildFile(source.Compiled(), parent, &roots)) return nullptr;
    // A template file is compiled with exactly one root, so front is the whole copy.
    return roots.empty() ? nullptr : roots.front();
}

}  // namespace bs
