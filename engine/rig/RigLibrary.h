#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/EngineService.h"
#include "engine/rig/RigData.h"

namespace bs {

class Object;
class Sprite;

// The engine's rigs by asset name: "Trambon" is the asset "rigs/Trambon.json", found through
// Resources (its roots and its cache) unless a folder of its own is set. Each rig is read once and
// shared while in use; one that fails is logged once and then reads as missing. Main thread only.
class RigLibrary : public EngineService {
public:
    // An assets folder to read from instead of the Resources roots (tests, tools); empty: Resources.
    const std::filesystem::path& AssetsRoot() const { return _root; }
    // Forgets what was loaded before.
    void SetAssetsRoot(std::filesystem::path root);
    static std::string RigAssetPath(std::string_view name) { return "rigs/" + std::string(name) + ".json"; }

    // The rig, or null (the reason logged with `context`, once per name).
    RigDataPtr Load(std::string_view name, const Object* context = nullptr);
    // Makes `data` the rig for `name` (rigs built in code, tests).
    void Add(std::string name, RigDataPtr data);
    void Clear() { _rigs.clear(); }

    // A sprite slot's image by asset path; null with the reason in error.
    std::shared_ptr<const Sprite> LoadSprite(const std::string& assetPath, std::string& error) const;

private:
    RigDataPtr LoadFromRoots(const std::string& assetPath, std::string& error) const;

    // A rig read through Resources is held by the asset cache (which lets go of it with the scenes that
    // used it), so only a weak hold here; one added or read from a folder of its own is held.
    struct Entry {
        RigDataPtr held;
        std::weak_ptr<const RigData> shared;
        bool failed = false;
    };
    bool ThroughResources() const;

    std::filesystem::path _root;
    std::unordered_map<std::string, Entry> _rigs;
};

}  // namespace bs
