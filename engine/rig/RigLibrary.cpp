/*
 * Resolves a rig name to shared data: the map of earlier results answers first, and otherwise the
 * rig comes through the Resources loader registered for RigData or from a file that is parsed
 * directly. Setting a root folder turns Resources off for both rigs and sprites. A failed name
 * keeps a null entry and is not tried again until the map is cleared or Add replaces that entry.
 */
#include "engine/rig/RigLibrary.h"

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/rig/RigParser.h"
#include "engine/ui/Sprite.h"

namespace bs {

void RigLibrary::SetAssetsRoot(std::filesystem::path root) {
    _root = std::move(root);
    _rigs.clear();
}

bool RigLibrary::ThroughResources() const { return _root.empty() && Resources::HasLoader(typeid(RigData)); }

RigDataPtr RigLibrary::LoadFromRoots(const std::string& assetPath, std::string& error) const {
    if (ThroughResources())
        return std::static_pointer_cast<const RigData>(Resources::TryLoad(typeid(RigData), assetPath, error));
    std::string file = _root.empty() ? Resources::Find(assetPath, error) : (_root / assetPath).string();
    if (file.empty()) return nullptr;
    RigLoadResult r = LoadRigFile(file);
    if (!r) {
        error = r.error().message;
        return nullptr;
    }
    error.clear();
    return *r;
}

RigDataPtr RigLibrary::Load(std::string_view name, const Object* context) {
    auto it = _rigs.find(std::string(name));
    if (it != _rigs.end()) {
        // A failed entry has an empty held, so this returns null without reading or logging again.
        if (it->second.held || it->second.failed) return it->second.held;
        if (RigDataPtr alive = it->second.shared.lock()) return alive;
        // Gone with the scenes that used it: read again.
    }
    std::string error;
    RigDataPtr data = LoadFromRoots(RigAssetPath(name), error);
    Entry entry;
    if (!data) {
        Log::Error("Cannot load rig '" + std::string(name) + "': " + error, context);
        entry.failed = true;
    } else if (ThroughResources()) {
        entry.shared = data;
    } else {
        entry.held = data;
    }
    // Assigns rather than inserts, because an entry whose weak hold has expired may still sit
    // under this name.
    _rigs[std::string(name)] = std::move(entry);
    return data;
}

void RigLibrary::Add(std::string name, RigDataPtr data) { _rigs[std::move(name)] = Entry{std::move(data), {}, false}; }

std::shared_ptr<const Sprite> RigLibrary::LoadSprite(const std::string& assetPath, std::string& error) const {
    if (_root.empty() && Resources::HasLoader(typeid(Sprite)))
        return std::static_pointer_cast<const Sprite>(Resources::TryLoad(typeid(Sprite), assetPath, error));
    std::string file = _root.empty() ? Resources::Find(assetPath, error) : (_root / assetPath).string();
    if (file.empty()) return nullptr;
    return Sprite::Load(file, assetPath, error);
}

}  // namespace bs
