#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/EngineService.h"
#include "engine/rig/RigData.h"

namespace bs {

class Object;

// The engine's loaded rigs by asset name ("Trambon" is <assets>/rigs/Trambon.json). Each file is read
// once and shared; a file that fails is logged once and then reads as missing. Main thread only.
class RigLibrary : public EngineService {
public:
    RigLibrary();

    // The assets folder: $BS_ASSETS_DIR when set, else "assets" under the working folder.
    const std::filesystem::path& AssetsRoot() const { return _root; }
    // Forgets what was loaded from the old folder.
    void SetAssetsRoot(std::filesystem::path root);
    std::filesystem::path RigPath(std::string_view name) const;

    // The rig, or null (the reason logged with `context`, once per name).
    RigDataPtr Load(std::string_view name, const Object* context = nullptr);
    // Makes `data` the rig for `name` (rigs built in code, tests).
    void Add(std::string name, RigDataPtr data);
    void Clear() { _rigs.clear(); }

private:
    std::filesystem::path _root;
    bool _explicitRoot = false;
    std::unordered_map<std::string, RigDataPtr> _rigs;
};

}  // namespace bs
