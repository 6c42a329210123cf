#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"

namespace bs {

// Scenes from the asset roots: every "scenes/<Name>.json" is the scene <Name>.
//
// Prepare (any thread) reads, parses and checks the file and its templates and decodes the assets its
// fields name, so the main thread only builds nodes. Problems found while preparing are logged by
// Build on the main thread (the engine log is not shared across threads); either way a scene that
// fails leaves the open scene as it was. The file format is in engine/io/SCENE_FORMAT.md.
class FileSceneSource : public SceneSource {
public:
    std::vector<std::string> SceneNames() const override;
    std::shared_ptr<PreparedScene> Prepare(const std::string& name) override;
    bool Build(PreparedScene& prepared, Scene& into) override;
    // The asset cache keeps what the new scene's file names and lets go of the rest.
    void Opened(PreparedScene* prepared) override;

    // Puts a FileSceneSource on the current engine's scene manager.
    static void Install();
};

}  // namespace bs
