#include "engine/rig/RigLibrary.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/rig/RigParser.h"

namespace bs {

RigLibrary::RigLibrary() {
    const char* dir = std::getenv("BS_ASSETS_DIR");
    _root = dir && *dir ? std::filesystem::path(dir) : std::filesystem::path("assets");
}

void RigLibrary::SetAssetsRoot(std::filesystem::path root) {
    _root = std::move(root);
    _explicitRoot = true;
    _rigs.clear();
}

std::filesystem::path RigLibrary::RigPath(std::string_view name) const {
    std::string relative = "rigs/" + std::string(name) + ".json";
    // Without a folder of its own the library looks where every other asset is looked up.
    if (!_explicitRoot) {
        std::string found = Resources::Find(relative);
        if (!found.empty()) return found;
    }
    return _root / relative;
}

RigDataPtr RigLibrary::Load(std::string_view name, const Object* context) {
    auto it = _rigs.find(std::string(name));
    if (it != _rigs.end()) return it->second;
    RigLoadResult r = LoadRigFile(RigPath(name));
    if (!r) Log::Error("Cannot load rig '" + std::string(name) + "': " + r.error, context);
    _rigs.emplace(std::string(name), r.data);
    return r.data;
}

void RigLibrary::Add(std::string name, RigDataPtr data) { _rigs[std::move(name)] = std::move(data); }

}  // namespace bs
