#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Result.h"
#include "engine/io/SceneTemplate.h"

namespace bs {

class Node;

// Packaged files by path relative to the asset roots, and the loaded-asset cache.
//
// Roots, first match wins: $BS_ASSETS_DIR (when set), an installed player's share/bandstage/assets (found
// from the program's own path), the build's generated assets, then the authored assets in the source
// tree. Paths use '/', may not be absolute and may not leave the root with "..".
// Loaders are registered per asset type (and claim file extensions, so a scene's assets can be decoded
// ahead on the loading thread). Everything here may be called from any thread except Instantiate.
class Resources {
public:
    // A loader turns the file at fullPath into the asset, or gives the Error that stopped it.
    template <class T>
    using LoaderFor = std::function<Result<std::shared_ptr<const T>>(const std::string& fullPath)>;
    using AnyLoader = std::function<Result<std::shared_ptr<const void>>(const std::string& fullPath)>;

    // --- roots and files ---
    static std::vector<std::string> Roots();
    // Replaces the roots (tests, tools) and empties the cache.
    static void SetRoots(std::vector<std::string> roots);
    // Back to the roots from the environment and the build; empties the cache.
    static void UseDefaultRoots();
    // Normalises a relative asset path ("a/./b/../c.png" -> "a/c.png"). False with a reason when the
    // path is empty, absolute or leaves the root.
    static bool CheckPath(std::string_view path, std::string& normalized, std::string& error);
    // The full path of the first root holding the file, or "" (a rejected path is logged).
    static std::string Find(std::string_view path);
    // As Find, but a rejected or missing path gives the reason instead of logging.
    static std::string Find(std::string_view path, std::string& error);
    // A file asked for by a name ending in `extension` may be shipped under the same name ending in
    // `standIn` (the browser build's sounds: "audio/loops/Tuba.wav" as "audio/loops/Tuba.ogg"). In each
    // root the named file comes first, then its stand-ins, so scenes and data keep the names they have
    // and a build ships one form of each file. Find and every load go by this.
    static void AllowStandIn(std::string extension, std::string standIn);
    // Relative paths of the files directly in folder whose names end in suffix, across the roots (a name
    // found in an earlier root hides the same name in later ones), sorted.
    static std::vector<std::string> List(std::string_view folder, std::string_view suffix);

    // --- loaders and the cache ---
    // Extensions are name endings like ".png" or ".rig.json"; several types may claim one.
    template <class T>
    static void RegisterLoader(LoaderFor<T> loader, std::vector<std::string> extensions = {}) {
        RegisterAnyLoader(
            typeid(T),
            [loader = std::move(loader)](const std::string& fullPath) -> Result<std::shared_ptr<const void>> {
                Result<std::shared_ptr<const T>> asset = loader(fullPath);
                if (!asset) return std::move(asset).error();
                return std::shared_ptr<const void>(std::move(*asset));
            },
            std::move(extensions));
    }
    static void RegisterAnyLoader(std::type_index type, AnyLoader loader, std::vector<std::string> extensions);
    static bool HasLoader(std::type_index type);

    // The asset, loaded once per path and type: loading the same path again returns the same pointer.
    // Null on failure, which is logged. Off the main thread prefer TryLoad.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        return std::static_pointer_cast<const T>(LoadLogged(typeid(T), path));
    }
    // As Load, but a failure gives the reason instead of logging.
    static std::shared_ptr<const void> TryLoad(std::type_index type, std::string_view path, std::string& error);
    // Loads path with every loader whose extension it carries; failures are ignored (a warm-up).
    static void Preload(std::string_view path);
    // Preload in its two halves: reading the path as a template (which the scene compiler keeps on the
    // thread that walks a file, where it tracks files reaching themselves), and every other kind of
    // asset, which any thread may decode.
    static void PreloadTemplate(std::string_view path);
    static void PreloadOtherKinds(std::string_view path);
    // Whether a loader other than the template one claims the path's extension (PreloadOtherKinds would
    // try to load it).
    static bool OtherKindsClaim(std::string_view path);
    // The relative path of the asset a loader is loading now (for the asset's AssetPath()); "" outside.
    static const std::string& LoadingAssetPath();

    // Whether a load of the path would give a copy already in memory (held by the cache or a user).
    static bool IsCached(std::type_index type, std::string_view path);
    // Whether the cache itself holds the asset (it is named by the open scenes, or loaded since).
    static bool IsHeld(std::type_index type, std::string_view path);
    // At a scene change: the cache lets go of every asset whose normalized path is not among paths.
    // An asset someone else still holds stays shared (the next load of it gives that copy) and is
    // freed with its last user. Returns how many the cache let go.
    static size_t HoldOnly(const std::vector<std::string>& paths);
    // Drops the cached assets nobody else holds; returns how many went.
    static size_t UnloadUnused();
    static void ClearCache();

    // --- templates ---
    // A template by asset path ("templates/Note.json"). A path without ".json" gets it, and a bare name
    // ("BannerLoader") is looked for in "templates/" first. Null on failure (logged).
    static TemplatePtr LoadTemplate(std::string_view path);
    // Builds a copy of the template under parent (null: a root of the active scene); it wakes up once
    // complete. Main thread. Null on failure (logged); nothing of the copy is left behind then.
    static Node* Instantiate(std::string_view templatePath, Node* parent = nullptr);

private:
    static std::shared_ptr<const void> LoadLogged(std::type_index type, std::string_view path);
};

// Builds a copy of a loaded template under parent (see Resources::Instantiate).
Node* Instantiate(const SceneTemplate& source, Node* parent = nullptr);

}  // namespace bs
