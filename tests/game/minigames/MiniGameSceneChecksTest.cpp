// A stage scene whose mini-game data is broken does not load: one error names the node.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/io/Json.h"
#include "engine/io/Resources.h"
#include "tests/game/minigames/MiniGameSceneFixture.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

// Searches depth first and returns the first node with this name, the starting node included, or
// null. The pointer leads into the scene itself, so a write through it changes the document that
// is later saved.
Json* FindNode(Json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (auto& c : node["children"])
            if (Json* found = FindNode(c, name)) return found;
    return nullptr;
}

// Tries each root in turn. The table's edits dereference the result unchecked, so the names they
// use must exist in the stage's scene file.
Json* FindNodeInScene(Json& scene, const std::string& name) {
    for (auto& root : scene["nodes"])
        if (Json* found = FindNode(root, name)) return found;
    return nullptr;
}

// The edits below rely on the mini-game component being the first one listed on its node.
Json& FirstComponent(Json& node) { return node["components"][0]; }

// One row of the table: an edit that breaks a good stage, and the error expected from it. The name
// becomes the test's suffix, so it must be unique and hold just letters, digits or underscores.
struct BrokenScene {
    const char* name;
    const char* stage;
    std::function<void(Json&)> breakIt;
    const char* error;  // a part of the one error the load logs
};

class MiniGameSceneChecksTest : public test::MiniGameSceneFixture, public ::testing::WithParamInterface<BrokenScene> {
protected:
    // The resource roots are static and outlive the test, so they are reset here; otherwise later
    // tests would go on looking in the deleted folder.
    void TearDown() override {
        Resources::UseDefaultRoots();
        fs::remove_all(dir);
    }
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // within one process reuse the path, which TearDown empties between them.
    fs::path dir = fs::temp_directory_path() / ("bs-minigame-checks-" + std::to_string(getpid()));
};

TEST_P(MiniGameSceneChecksTest, TheLoadFailsWithOneErrorNamingTheNode) {
    const BrokenScene& c = GetParam();
    // Looked up before the roots change, so this finds the intact scene rather than a broken copy.
    std::string source = Resources::Find(std::string("scenes/") + c.stage + ".json");
    ASSERT_FALSE(source.empty());
    std::ifstream in(source);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json scene;
    std::string error;
    ASSERT_TRUE(ParseJson(text, scene, error)) << error;
    c.breakIt(scene);
    fs::create_directories(dir / "scenes");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the load reads it.
    std::ofstream(dir / "scenes" / (std::string(c.stage) + ".json")) << scene.dump(1);
    std::vector<std::string> roots = Resources::Roots();
    // The broken copy goes in front so that it is found before the intact scene of the same name;
    // the old roots stay behind it for everything else the scene needs.
    roots.insert(roots.begin(), dir.string());
    Resources::SetRoots(roots);

    EXPECT_FALSE(engine->Scenes().LoadScene(c.stage));
    // Zero errors fails as well as two: a load that refuses silently is not enough.
    int errors = 0;
    for (const auto& e : log->Entries())
        if (e.level == LogLevel::Error) {
            ++errors;
            EXPECT_NE(e.message.find(c.error), std::string::npos) << e.message;
        }
    EXPECT_EQ(errors, 1);
}

// Each edit breaks one thing. In the last row, dropping one entry from the data list leaves 18
// against 19 types, so adding a character type changes the numbers in that message.
INSTANTIATE_TEST_SUITE_P(
    Stages, MiniGameSceneChecksTest,
    ::testing::Values(
        BrokenScene{"TriggeringSpotWithoutAGame", "Sea",
                    [](Json& s) {
                        // The stage keeps its game spot, but its game is gone.
                        Json& canvas = *FindNodeInScene(s, "Canvas");
                        auto& children = canvas["children"];
                        for (auto it = children.begin(); it != children.end(); ++it)
                            if ((*it)["name"] == "ChoirGame") {
                                // Erasing invalidates the iterator, so the loop has to stop here.
                                children.erase(it);
                                break;
                            }
                    },
                    "spot 'Spot1' triggers a mini-game, but the scene holds none"},
        BrokenScene{"GameWithoutBackButton", "NewYork",
                    [](Json& s) { FirstComponent(*FindNodeInScene(s, "NotesGame"))["_backBtn"] = nullptr; },
                    "mini-game 'NotesGame' has no back button"},
        BrokenScene{"PanelNotHeldClosed", "Lava", [](Json& s) { (*FindNodeInScene(s, "BubblesGame"))["scale"] = 1; },
                    "mini-game 'BubblesGame' must start closed"},
        BrokenScene{"BubblesWithoutTheirRoot", "Lava",
                    [](Json& s) { FirstComponent(*FindNodeInScene(s, "BubblesGame"))["_soundsRoot"] = nullptr; },
                    "mini-game 'BubblesGame' has no root for its bubbles"},
        BrokenScene{"NotesWithoutTheirTemplate", "NewYork",
                    [](Json& s) { FirstComponent(*FindNodeInScene(s, "NotesGame"))["_noteTemplate"] = nullptr; },
                    "mini-game 'NotesGame' has no note template"},
        BrokenScene{"TableOfDifferentLengths", "NewYork",
                    [](Json& s) { FirstComponent(*FindNodeInScene(s, "NotesGame"))["_instrumentsDatas"].erase(0); },
                    "lists 19 character types but 18 instrument data"}),
    [](const auto& info) { return std::string(info.param.name); });

class MiniGameScenes : public test::MiniGameSceneFixture {};

// The stages load one after another in the same engine, so this also checks that the static spot
// list and game instance follow the current scene.
TEST_F(MiniGameScenes, EveryStageLoadsAndEachGameSpotIsMarked) {
    for (const char* stage : {"NewYork", "Lava", "Sea", "Christmas"}) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(engine->Scenes().LoadScene(stage)) << FirstLog();
        Step();
        int triggering = 0;
        for (DragNDropSpot* s : DragNDropSpot::Spots) {
            Node* mark = s->GetNode()->FindChild("GameMark");
            // Compared as two booleans, so a mark on a plain spot fails just like a game spot
            // without one.
            EXPECT_EQ(s->TriggersMiniGame(), mark != nullptr) << s->GetNode()->Name() << ": the mark shows the game";
            triggering += s->TriggersMiniGame();
        }
        // A stage with a game needs exactly one triggering spot, and a stage without one needs
        // none.
        EXPECT_EQ(triggering, MiniGameBase::Instance ? 1 : 0);
    }
}

}  // namespace
}  // namespace bs
