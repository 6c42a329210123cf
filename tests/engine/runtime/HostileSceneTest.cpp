// Scene files built to break the loader: each gives one error that names the file, the place and the
// reason, the open scene stays, and nothing of the bad file is left (the same inputs, and more, are
// replayed by the scene fuzz harness from fuzz/regressions/scene).
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/io/Resources.h"
#include "engine/runtime/EngineSetup.h"
#include "tests/engine/io/IoTestUtil.h"
#include "tests/support/EngineFixture.h"

namespace bs {
namespace {

// One table row: the files to write, and the exact error that loading the scene must give.
struct HostileScene {
    // Also becomes the test's name, so labels must stay distinct after every character other than
    // a letter or digit turns into an underscore.
    const char* label;
    std::map<std::string, std::string> files;  // under the assets root; the scene is scenes/Bad.json
    std::string message;                       // the whole error, or empty: the file loads
};

// Builds the long JSON paths of expected messages: Repeat("/children/0", 2) gives
// "/children/0/children/0".
std::string Repeat(const std::string& part, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += part;
    return s;
}

// Wraps a leaf in the given number of nodes, so the tree is one level deeper than the argument:
// Nested(63) has 64 levels and still loads, while Nested(64) has 65 and is refused. The text is
// built in loops, so a depth of 11500 costs no recursion here.
std::string Nested(int depth) {
    std::string s = R"({"nodes": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
    s += R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

// Messages are compared whole, so rewording an error means editing its row. Columns count from 1
// and bytes from 0: the last digit of 1e400 is column 43, byte 42. Two depth limits meet here.
// Nested(64) breaks the 64-node limit at only about 130 JSON levels, while Nested(11500) hits the
// 256-level JSON limit first. That path is shortened to 6 leading steps, 248 left out and 2 final
// ones, 256 in all. The value 3.5e38 fits a double but not a float, so it parses and fails later,
// at the field.
const HostileScene CASES[] = {
    {"a field naming the scene itself",
     {{"scenes/Bad.json", R"({"nodes": [{"name": "S", "components": [{"type": "Text", "text": "scenes/Bad.json"}]}]})"}},
     "assets/scenes/Bad.json: /nodes/0/components/0/text: the file reaches itself: scenes/Bad.json -> scenes/Bad.json"},
    {"two templates naming each other in fields",
     {{"scenes/Bad.json", R"({"nodes": [{"template": "templates/A.json"}]})"},
      {"templates/A.json", R"({"nodes": [{"name": "A", "components": [{"type": "Text", "text": "templates/B.json"}]}]})"},
      {"templates/B.json", R"({"nodes": [{"name": "B", "components": [{"type": "Text", "text": "templates/A.json"}]}]})"}},
     "assets/templates/B.json: /nodes/0/components/0/text: the file reaches itself: templates/A.json -> "
     "templates/B.json -> templates/A.json (template used at assets/scenes/Bad.json: /nodes/0/template)"},
    {"a number beyond double range", {{"scenes/Bad.json", R"({"nodes": [{"name": "A", "position": [1e400, 0]}]})"}},
     "assets/scenes/Bad.json: line 1, column 43 (byte 42): number overflow parsing '1e400'"},
    {"a number beyond float range", {{"scenes/Bad.json", R"({"nodes": [{"name": "A", "position": [3.5e38, 0]}]})"}},
     "assets/scenes/Bad.json: /nodes/0/position/0: expected a number from -3.4e38 to 3.4e38 (it is stored as a float)"},
    {"a 20-digit override index",
     {{"scenes/Bad.json", R"({"nodes": [{"template": "templates/T.json", "set": {"Text[99999999999999999999].text": "x"}}]})"},
      {"templates/T.json", R"({"nodes": [{"name": "T", "components": [{"type": "Text"}]}]})"}},
     "assets/scenes/Bad.json: /nodes/0/set/Text[99999999999999999999].text: the index in "
     "'Text[99999999999999999999].text' is too large"},
    {"nodes nested 64 deep", {{"scenes/Bad.json", Nested(63)}}, ""},
    {"nodes nested 65 deep", {{"scenes/Bad.json", Nested(64)}},
     "assets/scenes/Bad.json: /nodes/0" + Repeat("/children/0", 64) + ": nodes nested deeper than 64 levels"},
    {"nodes nested 11500 deep", {{"scenes/Bad.json", Nested(11500)}},
     "assets/scenes/Bad.json: /nodes/0/children/0/children/0/... (248 more levels)/children/0: nested deeper than 256 "
     "levels"},
    {"arrays nested 106000 deep in a field",
     {{"scenes/Bad.json", R"({"nodes": [{"name": "A", "components": [{"type": "Text", "text": )" +
                              std::string(106000, '[') + std::string(106000, ']') + "}]}]}"}},
     "assets/scenes/Bad.json: /nodes/0/components/0/text/0/... (248 more levels)/0/0: nested deeper than 256 levels"},
    {"a member given twice", {{"scenes/Bad.json", R"({"nodes": [{"name": "A"}], "nodes": []})"}},
     "assets/scenes/Bad.json: /nodes: the member 'nodes' is given twice in one object (a file names each member "
     "once)"},
    {"junk after a NUL byte", {{"scenes/Bad.json", std::string(R"({"nodes": []})") + '\0' + "junk"}},
     "assets/scenes/Bad.json: line 1, column 14 (byte 13): a NUL byte in the text (a JSON file is text)"},
    {"a text alignment out of range",
     {{"scenes/Bad.json", R"({"nodes": [{"name": "T", "components": [{"type": "Text", "alignment": 2147483647}]}]})"}},
     "assets/scenes/Bad.json: /nodes/0/components/0/alignment: expected a value from 0 to 8"},
    {"a negative scroll movement type",
     {{"scenes/Bad.json", R"({"nodes": [{"name": "S", "components": [{"type": "ScrollRect", "movementType": -7}]}]})"}},
     "assets/scenes/Bad.json: /nodes/0/components/0/movementType: expected a value from 0 to 2"},
    {"a camera of no height",
     {{"scenes/Bad.json", R"({"nodes": [{"name": "C", "components": [{"type": "Camera", "orthographicSize": 0}]}]})"}},
     "assets/scenes/Bad.json: /nodes/0/components/0: orthographicSize must be above 0"},
    {"a camera whose near plane is beyond its far plane",
     {{"scenes/Bad.json",
       R"({"nodes": [{"name": "C", "components": [{"type": "Camera", "nearClip": 10, "farClip": 1}]}]})"}},
     "assets/scenes/Bad.json: /nodes/0/components/0: nearClip must be below farClip"},
};

// Runs the single test body once per row, each time with a new engine, a new assets folder and a
// scene already open.
class HostileSceneTest : public test::EngineFixture, public ::testing::WithParamInterface<HostileScene> {
protected:
    // Types and the scene loader are installed first, since LoadScene needs both. The row's files
    // go under the only resource root, so nothing outside the folder can satisfy a lookup. The
    // parameter is already available in the constructor.
    HostileSceneTest() {
        RegisterEngineTypes();
        InstallSceneFiles(*engine);
        Resources::SetRoots({assets.Path()});
        for (auto& [path, text] : GetParam().files) assets.Write(path, text);
        // Marks the open scene, so the test can tell that its contents survived a failed load.
        MakeNode("Old");
    }
    // The roots are process-wide and would otherwise still name this folder in later tests.
    // Members are destroyed after this body, so the roots are reset while the folder object still
    // exists.
    ~HostileSceneTest() override { Resources::UseDefaultRoots(); }

    test::TempDir assets;
};

TEST_P(HostileSceneTest, OneClearErrorAndTheOpenSceneStays) {
    Scene* before = engine->Scenes().ActiveScene();
    // Taken with the old scene already in place, so after a failed load an equal count means that
    // no object of the bad file stayed alive and none of the old ones was lost.
    size_t objects = ObjectTable::LiveCount();
    bool loaded = engine->Scenes().LoadScene("Bad");
    // Rows without a message must load. They return here because the open scene has then been
    // replaced, and the checks below would not hold.
    if (GetParam().message.empty()) {
        EXPECT_TRUE(loaded) << (log->Entries().empty() ? "" : log->Entries()[0].message);
        EXPECT_EQ(log->Count(LogLevel::Error), 0u);
        return;
    }
    EXPECT_FALSE(loaded);
    // This has to be an ASSERT: the next line reads the last log entry, which must exist.
    ASSERT_EQ(log->Count(LogLevel::Error), 1u);
    EXPECT_EQ(log->Entries().back().message, GetParam().message);
    // The same pointer as before means that the scene was never swapped, not merely rebuilt with
    // equal contents.
    EXPECT_EQ(engine->Scenes().ActiveScene(), before);
    EXPECT_NE(before->FindPath("Old"), nullptr);
    EXPECT_EQ(ObjectTable::LiveCount(), objects);
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so "a member given
// twice" runs as "a_member_given_twice".
INSTANTIATE_TEST_SUITE_P(Files, HostileSceneTest, ::testing::ValuesIn(CASES), [](const auto& info) {
    std::string name = info.param.label;
    // The cast to unsigned char matters because std::isalnum is undefined for negative values,
    // which a plain char can hold.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
}  // namespace bs
