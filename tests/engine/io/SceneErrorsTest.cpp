/*
 * Feeds broken scene files to the loader and checks that each is refused with one exact message
 * and without side effects. A row of the table gives the files to write and the message to expect;
 * the fixture writes them beside a small open scene, and both tests run for every row, one loading
 * directly and one over several engine steps. Both take the active scene and the count of live
 * objects just before the load and hand them to the same check, so the two ways of loading must
 * fail alike.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/io/FileSceneSource.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

// One bad input. The label also becomes part of the test's name, so it has to stay unique once its
// punctuation is replaced.
struct BadScene {
    const char* label;
    // Maps a path to the text of the file. Rows about templates or assets add further files here,
    // since their error arises in or through a second file.
    std::map<std::string, std::string> files;  // written under the assets root; the scene is scenes/Bad.json
    // Compared as a whole: file, place within the file, and cause. A change of wording in the
    // loader therefore has to be repeated here.
    const char* message;
};

// Wraps component JSON in a node A with a child B. The first component given is thus at
// /nodes/0/components/0, the prefix seen in the messages, and "A/B" is a node that exists but has
// no components, which the reference cases need.
std::string WithComponents(const std::string& components) {
    return R"({"nodes": [{"name": "A", "children": [{"name": "B"}], "components": [)" + components + "]}]}";
}

// Syntax errors count lines and columns from 1 but bytes from 0: the truncated text has 23
// characters, so its end is column 24, byte 23. Other errors give a JSON pointer, such as
// /nodes/0/components/0/_offset/1 for the second item of a vector. Errors inside a template name
// the template's file first and then the places that use it, from the inside out. In the cycle, A
// uses B and B uses A again, so the error is placed in B, followed by the use in A and the use in
// the scene.
const BadScene CASES[] = {
    {"syntax error", {{"scenes/Bad.json", "{\n  \"nodes\": [\n    {\"name\": \"A\",}\n  ]\n}"}},
     "assets/scenes/Bad.json: line 3, column 18 (byte 32): syntax error while parsing object key - unexpected '}'; "
     "expected string literal"},
    {"truncated file", {{"scenes/Bad.json", R"({"nodes": [{"name": "A")"}},
     "assets/scenes/Bad.json: line 1, column 24 (byte 23): syntax error while parsing object - unexpected end of "
     "input; expected '}'"},
    {"unknown component", {{"scenes/Bad.json", WithComponents(R"({"type": "Nope"})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/type: unknown component type 'Nope'"},
    {"unknown field", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_cont": 1})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_cont: Probe has no field '_cont'"},
    {"state field in a file", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_awakeCount": 1})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_awakeCount: Probe field '_awakeCount' is runtime state, not "
     "read from files"},
    {"bool", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_loud": 1})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_loud: expected true or false, found a number"},
    {"number", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_count": "3"})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_count: expected a number, found a string"},
    {"whole number", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_count": 2.5})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_count: expected a whole number"},
    {"number out of range", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_count": 3000000000})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_count: expected a whole number from -2147483648 to 2147483647"},
    {"string", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_label": 5})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_label: expected a string, found a number"},
    {"vector item", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_offset": [1, "2"]})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_offset/1: expected a number, found a string"},
    {"vector size", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_offset": [1, 2, 3]})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_offset: expected [x, y], found an array"},
    {"colour", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_tint": "#12345"})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_tint: expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
    {"reference kind", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_target": 3})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_target: expected a reference (a node path or \"@id\"), found a "
     "number"},
    {"dangling path", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_target": "A/Missing"})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_target: dangling reference 'A/Missing': no node at that path in "
     "this file"},
    {"dangling id", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_target": "@ghost"})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_target: dangling reference '@ghost': no node in this file has "
     "the id 'ghost'"},
    {"dangling component", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_peer": "A/B:Probe"})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_peer: dangling reference 'A/B:Probe': the node has no Probe"},
    {"reference of the wrong type", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_peer": "A/B"})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_peer: the reference does not name an object of the field's type"},
    {"missing asset", {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_clip": "sounds/none.txt"})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_clip: asset 'sounds/none.txt' not found"},
    {"asset that fails to load",
     {{"scenes/Bad.json", WithComponents(R"({"type": "Probe", "_clip": "sounds/bad.txt"})")}, {"sounds/bad.txt", "broken!"}},
     "assets/scenes/Bad.json: /nodes/0/components/0/_clip: asset 'sounds/bad.txt' could not be loaded: the text is "
     "broken"},
    {"scene-data check", {{"scenes/Bad.json", WithComponents(R"({"type": "Range", "_min": 3, "_max": 1})")}},
     "assets/scenes/Bad.json: /nodes/0/components/0: _min is above _max"},
    {"unknown layer", {{"scenes/Bad.json", R"({"nodes": [{"name": "A", "layer": "Lava"}]})"}},
     "assets/scenes/Bad.json: /nodes/0/layer: unknown layer 'Lava'"},
    {"unknown node member", {{"scenes/Bad.json", R"({"nodes": [{"name": "A", "colour": 1}]})"}},
     "assets/scenes/Bad.json: /nodes/0/colour: unknown node member 'colour'"},
    {"nameless node", {{"scenes/Bad.json", R"({"nodes": [{"name": "A", "children": [{"active": true}]}]})"}},
     "assets/scenes/Bad.json: /nodes/0/children/0: a node needs a \"name\""},
    {"two positions", {{"scenes/Bad.json", R"({"nodes": [{"name": "A", "position": [0, 0], "anchoredPosition": [1, 1]}]})"}},
     "assets/scenes/Bad.json: /nodes/0/anchoredPosition: a node has \"position\" or \"anchoredPosition\", not both"},
    {"duplicate id", {{"scenes/Bad.json", R"({"nodes": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})"}},
     "assets/scenes/Bad.json: /nodes/1/id: the id 'x' is already used at /nodes/0/id"},
    {"missing template", {{"scenes/Bad.json", R"({"nodes": [{"template": "templates/Nope.json"}]})"}},
     "assets/scenes/Bad.json: /nodes/0/template: template 'templates/Nope.json' not found"},
    {"template path leaving the assets", {{"scenes/Bad.json", R"({"nodes": [{"template": "../outside.json"}]})"}},
     "assets/scenes/Bad.json: /nodes/0/template: bad template path '../outside.json': '..' leads out of the assets "
     "folder"},
    {"absolute template path", {{"scenes/Bad.json", R"({"nodes": [{"template": "/etc/passwd"}]})"}},
     "assets/scenes/Bad.json: /nodes/0/template: bad template path '/etc/passwd': absolute paths are not allowed"},
    {"template cycle",
     {{"scenes/Bad.json", R"({"nodes": [{"template": "templates/A.json"}]})"},
      {"templates/A.json", R"({"nodes": [{"name": "A", "children": [{"template": "templates/B.json"}]}]})"},
      {"templates/B.json", R"({"nodes": [{"name": "B", "children": [{"template": "templates/A.json"}]}]})"}},
     "assets/templates/B.json: /nodes/0/children/0/template: template cycle: templates/A.json -> templates/B.json -> "
     "templates/A.json (template used at assets/templates/A.json: /nodes/0/children/0/template) (template used at "
     "assets/scenes/Bad.json: /nodes/0/template)"},
    {"template with two roots",
     {{"scenes/Bad.json", R"({"nodes": [{"template": "templates/Two.json"}]})"},
      {"templates/Two.json", R"({"nodes": [{"name": "A"}, {"name": "B"}]})"}},
     "assets/templates/Two.json: /nodes: a template file needs exactly one root node, found 2 (template used at "
     "assets/scenes/Bad.json: /nodes/0/template)"},
    {"wrong field type inside a template",
     {{"scenes/Bad.json", R"({"nodes": [{"name": "Stage", "children": [{"template": "templates/T.json"}]}]})"},
      {"templates/T.json", R"({"nodes": [{"name": "T", "components": [{"type": "Probe", "_count": "x"}]}]})"}},
     "assets/templates/T.json: /nodes/0/components/0/_count: expected a number, found a string (template used at "
     "assets/scenes/Bad.json: /nodes/0/children/0/template)"},
    {"override of a missing component",
     {{"scenes/Bad.json", R"({"nodes": [{"template": "templates/T.json", "set": {"Probe[1]._count": 2}}]})"},
      {"templates/T.json", R"({"nodes": [{"name": "T", "components": [{"type": "Probe"}]}]})"}},
     "assets/scenes/Bad.json: /nodes/0/set/Probe[1]._count: the template's root has 1 Probe, no Probe[1]"},
    {"override with the wrong type",
     {{"scenes/Bad.json", R"({"nodes": [{"template": "templates/T.json", "set": {"Probe._loud": "yes"}}]})"},
      {"templates/T.json", R"({"nodes": [{"name": "T", "components": [{"type": "Probe"}]}]})"}},
     "assets/scenes/Bad.json: /nodes/0/set/Probe._loud: expected true or false, found a string"},
};

// Runs the tests once for each row of CASES; GetParam is already valid in the constructor.
class SceneErrorsTest : public test::AssetsFixture, public ::testing::WithParamInterface<BadScene> {
protected:
    // Prepares what a failed load must not touch, an open scene holding Old/Child, and writes the
    // row's files. The nodes are made here, before the tests count live objects, so they belong to
    // the baseline.
    SceneErrorsTest() {
        FileSceneSource::Install();
        Node* old = MakeNode("Old");
        MakeNode("Child", old);
        for (auto& [path, text] : GetParam().files) Asset(path, text);
    }

    // The one error, the open scene as it was and no object left over from the bad file.
    void ExpectRejected(Scene* before, size_t objectsBefore) {
        // Exactly one error: a fault reported by the reader and again by its caller would fail
        // here. Being an ASSERT, it also leaves this function before the log's last entry is read.
        ASSERT_EQ(log->Count(LogLevel::Error), 1u);
        EXPECT_EQ(log->Entries().back().message, GetParam().message);
        // The same object and not just an equal one: a scene closed and rebuilt would not pass.
        EXPECT_EQ(engine->Scenes().ActiveScene(), before);
        EXPECT_EQ(before->Name(), "Test");
        // A second root would mean that nodes of the bad file had been added to the open scene.
        ASSERT_EQ(before->RootCount(), 1u);
        EXPECT_NE(before->FindPath("Old/Child"), nullptr);
        // Catches nodes and components that were built before the error was met and then left
        // alive outside any scene.
        EXPECT_EQ(ObjectTable::LiveCount(), objectsBefore);
    }
};

TEST_P(SceneErrorsTest, LoadSceneLogsOneErrorAndKeepsTheOpenScene) {
    // Both values must be taken before the load, as they are what the state after it is compared
    // with.
    Scene* before = engine->Scenes().ActiveScene();
    size_t objects = ObjectTable::LiveCount();
    // The scene is asked for by its bare name, which stands for scenes/Bad.json under the assets
    // root.
    EXPECT_FALSE(engine->Scenes().LoadScene("Bad"));
    ExpectRejected(before, objects);
}

TEST_P(SceneErrorsTest, AsyncLoadLogsOneErrorAndKeepsTheOpenScene) {
    Scene* before = engine->Scenes().ActiveScene();
    size_t objects = ObjectTable::LiveCount();
    auto op = engine->Scenes().LoadSceneAsync("Bad");
    // Even a file that cannot be loaded yields an operation; the failure shows only once that has
    // finished.
    ASSERT_TRUE(op);
    // The load moves on as the engine steps, and the yield gives other threads a chance to run.
    // The limit turns a load that never finishes into a failed test instead of a hang.
    for (int i = 0; i < 100000 && !op->IsDone(); ++i) {
        Step();
        std::this_thread::yield();
    }
    // Stops here if the limit was reached, because an unfinished load may not have logged its
    // error yet.
    ASSERT_TRUE(op->IsDone());
    ExpectRejected(before, objects);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "scene-data check"
// becomes "scene_data_check". Two labels that end up equal would be refused as duplicates.
INSTANTIATE_TEST_SUITE_P(BadFiles, SceneErrorsTest, ::testing::ValuesIn(CASES), [](const auto& info) {
    std::string name = info.param.label;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
}  // namespace bs
