#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"

namespace bs::test {

// Scenes that are one node named after the scene; "Broken" is listed but fails to build, as a file
// with a bad field does.
class TinySceneSource : public SceneSource {
public:
    struct Prepared : PreparedScene {
        std::string name;
    };
    std::vector<std::string> SceneNames() const override { return {"Menu", "Sea", "Lava", "Broken"}; }
    std::shared_ptr<PreparedScene> Prepare(const std::string& name) override {
        auto p = std::make_shared<Prepared>();
        p->name = name;
        return p;
    }
    bool Build(PreparedScene& prepared, Scene&) override {
        auto& p = static_cast<Prepared&>(prepared);
        if (p.name == "Broken") {
            Log::Error("assets/scenes/Broken.json: /nodes/0: expected an object");
            return false;
        }
        Node::Create(p.name);
        return true;
    }
};

}  // namespace bs::test
