/*
 * Edits parsed scene and choir-group JSON, loads the result and checks that the log names the
 * broken node. SetUp puts a temporary folder ahead of the resource roots, so a file written there
 * hides the asset with the same relative path, while other assets still come from the real
 * folders. A test reads an asset, changes the tree through the references that NodeAt and
 * ComponentOf return, and writes it back under its own path. Copies must go before the real asset
 * is wanted again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/io/Json.h"
#include "engine/io/Resources.h"
#include "game/minigames/ThirdMiniGame.h"
#include "tests/game/minigames/AnimalGameFixture.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

// The real Sea and Christmas scenes, each broken in one place in a copy put in front of the assets:
// the load fails with one error naming the node, or (for a choir group, loaded only when the game
// opens) the opening does.
class AnimalGameSceneChecksTest : public test::AnimalGameFixture {
protected:
    void SetUp() override {
        // The process id in the name gives test processes running side by side separate folders.
        dir = fs::temp_directory_path() / ("bs_animal_checks_" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates" / "choir");
        // The real roots are saved before the list is replaced, for TearDown to put back and for
        // the tail of the new list.
        roots = Resources::Roots();
        std::vector<std::string> withCopy{dir.string()};
        withCopy.insert(withCopy.end(), roots.begin(), roots.end());
        Resources::SetRoots(withCopy);
    }
    void TearDown() override {
        // The roots go back before the folder is deleted, so they never name a folder that is
        // gone.
        Resources::SetRoots(roots);
        fs::remove_all(dir);
    }

    // The lookup goes through the roots, so a copy already written to the temporary folder is what
    // comes back.
    static Json Read(const std::string& asset) {
        std::ifstream in(Resources::Find(asset));
        std::stringstream text;
        text << in.rdbuf();
        Json j;
        std::string error;
        EXPECT_TRUE(ParseJson(text.str(), j, error)) << error;
        return j;
    }
    void Write(const std::string& asset, const Json& j) { std::ofstream(dir / asset) << j.dump(1); }

    // Walks one level of names per path part: "Canvas/RainGame/Stage/Animals/Animal1" goes down
    // five levels. The result refers into the scene passed in, so edits to it change that scene.
    // If siblings share a name the last one wins, and a missing name throws.
    static Json& NodeAt(Json& scene, const std::string& path) {
        Json* nodes = &scene["nodes"];
        Json* found = nullptr;
        std::stringstream parts(path);
        for (std::string name; std::getline(parts, name, '/');) {
            found = nullptr;
            if (nodes)
                for (auto& n : *nodes)
                    if (n.value("name", "") == name) found = &n;
            if (!found) throw std::runtime_error("no node " + path);
            nodes = found->contains("children") ? &(*found)["children"] : nullptr;
        }
        return *found;
    }
    // Gives the first component of the type, again as a reference into the tree.
    static Json& ComponentOf(Json& node, const std::string& type) {
        for (auto& c : node["components"])
            if (c["type"] == type) return c;
        throw std::runtime_error("no component " + type);
    }

    fs::path dir;
    std::vector<std::string> roots;
};

TEST_F(AnimalGameSceneChecksTest, ABrokenGameIsNamedInOneError) {
    struct Case {
        const char* scene;
        const char* what;
        std::function<void(Json&)> breakIt;
        const char* expected;
    };
    const Case cases[] = {
        {"Sea", "no group root",
         [](Json& s) { ComponentOf(NodeAt(s, "Canvas/ChoirGame"), "ThirdMiniGame")["_animalsRoot"] = nullptr; },
         "mini-game 'ChoirGame' has no _animalsRoot"},
        {"Sea", "a group that is not packaged",
         [](Json& s) {
             // The list is indexed by character type, so entry 4 is the one the message reports as
             // QuibKsilofon.
             ComponentOf(NodeAt(s, "Canvas/ChoirGame"), "ThirdMiniGame")["_animals"][4] = "templates/choir/Nope.json";
         },
         "mini-game 'ChoirGame' has no animal group for character type QuibKsilofon: asset 'templates/choir/Nope.json' "
         "not found"},
        {"Sea", "no back button",
         [](Json& s) { ComponentOf(NodeAt(s, "Canvas/ChoirGame"), "ThirdMiniGame")["_backBtn"] = nullptr; },
         "mini-game 'ChoirGame' has no back button"},
        {"Christmas", "no falling object",
         [](Json& s) { ComponentOf(NodeAt(s, "Canvas/RainGame"), "FourthMiniGame")["_dropObjTemplate"] = nullptr; },
         "mini-game 'RainGame' has no _dropObjTemplate"},
        {"Christmas", "a set without clips",
         [](Json& s) {
             ComponentOf(NodeAt(s, "Canvas/RainGame"), "FourthMiniGame")["_sets"][3]["AudioClips"] = Json::array();
         },
         "mini-game 'RainGame' has a set for character type Kontrabas (3) without AudioClips"},
        {"Christmas", "a set with too few clips",
         [](Json& s) {
             auto& clips = ComponentOf(NodeAt(s, "Canvas/RainGame"), "FourthMiniGame")["_sets"][5]["AudioClips"];
             // One clip is needed per animal: dropping the first of five leaves the 4 for 5 that
             // the message reports.
             clips.erase(clips.begin());
         },
         "mini-game 'RainGame' has a set for character type OperniyPevec (5) with 4 clips for 5 animals"},
        {"Christmas", "an animal without its component",
         [](Json& s) {
             auto& comps = NodeAt(s, "Canvas/RainGame/Stage/Animals/Animal1")["components"];
             // The component the message misses is the last in the node's list, so the erase takes
             // the end.
             comps.erase(comps.end() - 1);
         },
         "mini-game 'RainGame' has an animal 'Animal1' without a FourthMiniGameAnimal"},
        {"Christmas", "an animal that plays on awake",
         [](Json& s) {
             ComponentOf(NodeAt(s, "Canvas/RainGame/Stage/Animals/Animal3"), "AudioSource")["playOnAwake"] = true;
         },
         "rain animal 'Animal3' has an AudioSource that plays on awake"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json scene = Read(std::string("scenes/") + c.scene + ".json");
        c.breakIt(scene);
        Write(std::string("scenes/") + c.scene + ".json", scene);
        // Clearing here makes the count of one error cover this case's load alone.
        log->Clear();
        EXPECT_FALSE(engine->Scenes().LoadScene(c.scene));
        ASSERT_EQ(log->Count(LogLevel::Error), 1u);
        EXPECT_NE(log->Entries().back().message.find(c.expected), std::string::npos) << log->Entries().back().message;
        // Without this the next case of the same scene would read the broken copy and the faults
        // would pile up, as Sea comes three times and Christmas five.
        fs::remove(dir / "scenes" / (std::string(c.scene) + ".json"));
    }
    // With the copies gone both scenes load, which ties the failures above to the edits.
    EXPECT_TRUE(engine->Scenes().LoadScene("Sea")) << "the scenes as generated load";
    EXPECT_TRUE(engine->Scenes().LoadScene("Christmas"));
}

TEST_F(AnimalGameSceneChecksTest, ABrokenGroupIsNamedWhenTheGameOpensAndTheGameStaysClosable) {
    // The name is taken from the same child that loses its _off picture, so the expected message
    // follows the asset if the animal is renamed.
    Json group = Read("templates/choir/Trambon.json");
    group["nodes"][0]["children"][1]["components"][3].erase("_off");
    const std::string animal = group["nodes"][0]["children"][1]["name"];
    // OpenGame takes whichever musician is in sight, so the broken group is written under every
    // type's name.
    for (int t = 0; t < CHARACTER_TYPE_COUNT; ++t) {
        Write("templates/choir/" + std::string(CharacterTypeName(CharacterType(t))) + ".json", group);
    }
    LoadStage("Sea");
    auto* game = dynamic_cast<ThirdMiniGame*>(MiniGameBase::Instance);
    ASSERT_NE(game, nullptr);
    log->Clear();
    OpenGame();
    // Among what the frame logs (the stage's services may report in the same frames), the broken group.
    EXPECT_TRUE(log->Contains(LogLevel::Error, "choir animal '" + animal + "' needs both its _on and _off pictures"));
    EXPECT_EQ(game->AnimalsRoot()->ChildCount(), 0u) << "nothing of the broken group is left behind";
    // A failed group must not trap the player: the panel still closes by its button.
    PressBack();
    StepSeconds(0.6f);
    EXPECT_FALSE(game->IsActive);
}

}  // namespace
}  // namespace bs
