/*
 * Maps scene names to JSON asset paths and back, and carries one scene from disk to nodes. Prepare
 * stores either the compiled file or the error in a PreparedFile, Build logs that error or builds
 * from the compiled file, and Opened uses its asset list to trim the resource cache. The
 * static_casts rely on every PreparedScene passed in having come from Prepare.
 */
#include "engine/io/FileSceneSource.h"

#include "engine/core/Engine.h"
#include "engine/core/HeapPolicy.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/ScenePlan.h"

namespace bs {

namespace {

constexpr std::string_view FOLDER = "scenes";
constexpr std::string_view SUFFIX = ".json";

class PreparedFile : public PreparedScene {
public:
    // Starts as an error, so an object that Prepare has not filled counts as failed.
    Result<std::shared_ptr<const detail::CompiledFile>> compiled = Error{};
};

}  // namespace

std::vector<std::string> FileSceneSource::SceneNames() const {
    std::vector<std::string> names;
    // Cuts the folder, the slash and the suffix: "scenes/Menu.json" has 16 characters, 16 - 6 - 1
    // - 5 leaves the 4 of "Menu".
    for (auto& path : Resources::List(FOLDER, SUFFIX))
        names.push_back(path.substr(FOLDER.size() + 1, path.size() - FOLDER.size() - 1 - SUFFIX.size()));
    return names;
}

std::shared_ptr<PreparedScene> FileSceneSource::Prepare(const std::string& name) {
    auto prepared = std::make_shared<PreparedFile>();
    std::string assetPath = std::string(FOLDER) + "/" + name + std::string(SUFFIX);
    std::string error;
    std::string full = Resources::Find(assetPath, error);
    if (full.empty())
        prepared->compiled =
            Error{ErrorKind::Io, "Scene '" + name + "' couldn't be loaded: " + error, assetPath, {}, error};
    else
        prepared->compiled = detail::LoadSceneFile(assetPath, full, detail::FileKind::Scene);
    return prepared;
}

bool FileSceneSource::Build(PreparedScene& prepared, Scene&) {
    auto& file = static_cast<PreparedFile&>(prepared);
    if (!file.compiled) {
        Log::Error(file.compiled.error().message);
        return false;
    }
    return detail::BuildFile(**file.compiled, nullptr, nullptr);
}

void FileSceneSource::Opened(PreparedScene* prepared) {
    auto* file = static_cast<PreparedFile*>(prepared);
    static const std::vector<std::string> none;
    // A null or failed scene passes the empty list, which names no asset to hold.
    if (Resources::HoldOnly(file && file->compiled ? (*file->compiled)->assets : none) > 0) ReturnFreeHeapMemory();
}

void FileSceneSource::Install() { Engine::Current().Scenes().SetSource(std::make_unique<FileSceneSource>()); }

}  // namespace bs
