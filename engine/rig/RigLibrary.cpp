/*
 * Resolves names to shared rigs and remembers each outcome, null included, so a failed rig is not
 * read again until its entry is cleared or replaced. With no root of its own it asks Resources,
 * preferring a registered loader; otherwise it builds the path under the root and reads the file
 * directly.
 */
#include "engine/rig/RigLibrary.h"

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/rig/RigParser.h"
#include "engine/ui/Sprite.h"

namespace bs {

void RigLibrary::SetAssetsRoot(std::filesystem::path root) {
    _root = std::move(root);
    // Also drops rigs registered through Add, which must be added again after a change of root.
    _rigs.clear();
}

RigDataPtr RigLibrary::LoadFromRoots(const std::string& assetPath, std::string& error) const {
    if (_root.empty() && Resources::HasLoader(typeid(RigData)))
        return std::static_pointer_cast<const RigData>(Resources::TryLoad(typeid(RigData), assetPath, error));
    std::string file = _root.empty() ? Resources::Find(assetPath, error) : (_root / assetPath).string();
    if (file.empty()) return nullptr;
    RigLoadResult r = LoadRigFile(file);
    if (!r) {
        error = r.error().message;
        return nullptr;
    }
    // A successful load leaves no stale text in the caller's error.
    error.clear();
    return *r;
}

RigDataPtr RigLibrary::Load(std::string_view name, const Object* context) {
    auto it = _rigs.find(std::string(name));
    if (it != _rigs.end()) return it->second;
    std::string error;
    RigDataPtr data = LoadFromRoots(RigAssetPath(name), error);
    if (!data) Log::Error("Cannot load rig '" + std::string(name) + "': " + error, context);
    _rigs.emplace(std::string(name), data);
    return data;
}

void RigLibrary::Add(std::string name, RigDataPtr data) { _rigs[std::move(name)] = std::move(data); }

std::shared_ptr<const Sprite> RigLibrary::LoadSprite(const std::string& assetPath, std::string& error) const {
    if (_root.empty() && Resources::HasLoader(typeid(Sprite)))
        return std::static_pointer_cast<const Sprite>(Resources::TryLoad(typeid(Sprite), assetPath, error));
    std::string file = _root.empty() ? Resources::Find(assetPath, error) : (_root / assetPath).string();
    if (file.empty()) return nullptr;
    return Sprite::Load(file, assetPath, error);
}

}  // namespace bs
