// A stage scene whose data the stage cannot work with is refused at load, with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"
#include "tests/game/stage/RealStage.h"

namespace bs {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One way to spoil the stage. The name becomes the test's suffix, so it has to be unique and fit
// for an identifier; breakIt edits parsed copies of the scene and the spot template; reason is
// text that one log message must contain.
struct BrokenStage {
    const char* name;
    std::function<void(json& scene, json& spotTemplate)> breakIt;
    const char* reason;
};

// Searches depth first and returns a pointer into the tree passed in, so an edit through it
// changes that scene. Nodes without a name compare as empty, and null means no match.
json* FindNamed(json& nodes, const std::string& name) {
    for (json& n : nodes) {
        if (n.value("name", "") == name) return &n;
        if (n.contains("children"))
            if (json* found = FindNamed(n["children"], name)) return found;
    }
    return nullptr;
}

class StageSceneChecksTest : public test::RealStage, public ::testing::WithParamInterface<BrokenStage> {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/bs-stage-checks-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
        roots = Resources::Roots();
    }
    void TearDown() override {
        Resources::SetRoots(roots);
        // Cleared after the roots are restored, so later tests do not get the altered template
        // from the cache.
        Resources::ClearCache();
        fs::remove_all(dir);
    }
    static json Read(const std::string& asset) {
        std::ifstream in(Resources::Find(asset));
        return json::parse(in);
    }
    void Write(const std::string& relative, const json& j) {
        // An ofstream creates no directories, so the parent path has to exist first. The stream is
        // a temporary and closes at the end of its statement, which puts the whole file on disk
        // before the scene is loaded.
        fs::create_directories(fs::path(dir + "/" + relative).parent_path());
        std::ofstream(dir + "/" + relative) << j.dump(1);
    }
    std::string dir;
    std::vector<std::string> roots;
};

TEST_P(StageSceneChecksTest, IsRefusedAtLoad) {
    // Both files are read while the original roots are still set, so the edit starts from the real
    // data.
    json scene = Read("scenes/NewYork.json");
    json spot = Read("templates/Spot.json");
    GetParam().breakIt(scene, spot);
    Write("scenes/Broken.json", scene);
    Write("templates/Spot.json", spot);
    std::vector<std::string> withBroken = roots;
    // The temporary directory goes first so that its Spot.json takes precedence over the real one;
    // the other assets still come from the original roots.
    withBroken.insert(withBroken.begin(), dir);
    Resources::SetRoots(withBroken);
    Resources::ClearCache();
    EXPECT_FALSE(engine->Scenes().LoadScene("Broken"));
    // A failed load alone could have another cause, so the expected reason must be in the log too.
    bool found = false;
    for (auto& e : log->Entries()) found = found || e.message.find(GetParam().reason) != std::string::npos;
    EXPECT_TRUE(found) << "no log line with: " << GetParam().reason;
}

INSTANTIATE_TEST_SUITE_P(
    NewYork, StageSceneChecksTest,
    ::testing::Values(
        BrokenStage{"CharacterTypeTooHigh",
                    [](json& s, json&) { (*FindNamed(s["nodes"], "Tuba"))["set"]["CharacterBase.CharacterType"] = 19; },
                    "character 'Tuba' has the type 19, outside 0 to 18"},
        BrokenStage{"CharacterTypeNegative",
                    [](json& s, json&) { (*FindNamed(s["nodes"], "Tuba"))["set"]["CharacterBase.CharacterType"] = -1; },
                    "character 'Tuba' has the type -1, outside 0 to 18"},
        BrokenStage{"CarouselColliderOnTheWrongLayer",
                    [](json& s, json&) { (*FindNamed(s["nodes"], "Carousel"))["layer"] = "Characters"; },
                    "characters carousel 'Carousel' has its collider on the layer 'Characters', not 'Carousel'"},
        BrokenStage{"SpotColliderOnTheWrongLayer", [](json&, json& t) { t["nodes"][0]["layer"] = "Default"; },
                    "spot 'Spot0' has its collider on the layer 'Default', not 'DragNDropSpot'"},
        BrokenStage{"SpotWithoutCollider",
                    [](json&, json& t) {
                        // Erasing moves the later components down by one, and i-- makes the loop
                        // look at the same index again. At index 0 the unsigned value wraps round
                        // and ++i brings it back to 0.
                        json& comps = t["nodes"][0]["components"];
                        for (size_t i = 0; i < comps.size(); ++i)
                            if (comps[i]["type"] == "BoxCollider2D") comps.erase(i--);
                    },
                    "spot 'Spot0' has no collider"},
        BrokenStage{"CharacterColliderOnTheWrongLayer",
                    [](json& s, json&) { (*FindNamed(s["nodes"], "Tuba"))["layer"] = "Carousel"; },
                    "character 'Tuba' has its collider on the layer 'Carousel', not 'Characters'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bs
