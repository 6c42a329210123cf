/*
 * Builds a small scene by hand, dumps it as text and reads the text back as JSON to check what a
 * reader of the dump would see. The nodes, their placement and their component fields are set
 * through the engine first, because the dump shows the state at the moment of the call. A second
 * node is moved to the scene that survives loads, to prove that the dump covers more than the
 * active scene.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Scene.h"
#include "engine/io/Json.h"
#include "engine/io/SceneDump.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

using test::Probe;

class SceneDumpTest : public test::AssetsFixture {
protected:
    // Parses the dump again instead of comparing text, so that layout may change but invalid JSON
    // fails the test. The check is not fatal: after a parse error the caller still gets doc and
    // its own checks fail as well.
    Json Dump() {
        std::ostringstream out;
        DumpScene(out);
        Json doc;
        std::string error;
        EXPECT_TRUE(ParseJson(out.str(), doc, error)) << error;
        return doc;
    }
};

TEST_F(SceneDumpTest, ListsEveryNodeWithItsPlacementAndEveryField) {
    Node* stage = MakeNode("Stage");
    stage->SetLocalPosition({1, 2, 0});
    stage->SetLocalScale({2, 2, 1});
    Node* spot = MakeNode("Spot", stage);
    // With the parent at (1, 2, 0) and scaled by 2, this gives the world position (1 + 2*3, 2 +
    // 2*0, 0) = (7, 2, 0) expected below.
    spot->SetLocalPosition({3, 0, 0});
    // Has to come before the component is added: on an inactive node the Probe does not wake, and
    // _awakeCount keeps the -1 checked at the end.
    spot->SetActive(false);
    auto* p = spot->AddComponent<Probe>();
    p->_count = 9;
    p->_target = stage;
    p->SetEnabled(false);
    Node* keeper = MakeNode("Keeper");
    engine->Scenes().DontDestroyOnLoad(keeper);

    Json doc = Dump();
    ASSERT_EQ(doc["scenes"].size(), 2u);
    EXPECT_EQ(doc["scenes"][0]["name"], "Test");
    EXPECT_EQ(doc["scenes"][1]["nodes"][0]["path"], "Keeper") << "the scene that survives loads is listed too";

    const Json& nodes = doc["scenes"][0]["nodes"];
    // The list is flat: Spot gets an entry of its own after its parent, told apart by its path,
    // although the scene has one root.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]["path"], "Stage");
    EXPECT_EQ(nodes[0]["components"].size(), 0u);
    const Json& s = nodes[1];
    EXPECT_EQ(s["path"], "Stage/Spot");
    EXPECT_EQ(s["active"], false);
    EXPECT_EQ(s["position"], Json::parse("[7, 2, 0]")) << "world position";
    EXPECT_EQ(s["lossyScale"], Json::parse("[2, 2, 1]"));
    ASSERT_EQ(s["components"].size(), 1u);
    const Json& c = s["components"][0];
    EXPECT_EQ(c["type"], "Probe");
    EXPECT_EQ(c["enabled"], false);
    EXPECT_EQ(c["fields"]["_count"], 9);
    // A node reference is written as the node's path, while an empty asset field is written as
    // null.
    EXPECT_EQ(c["fields"]["_target"], "Stage");
    EXPECT_EQ(c["fields"]["_clip"], nullptr);
    EXPECT_EQ(c["fields"]["_awakeCount"], -1) << "state fields are dumped as well (it never woke)";
    // Registering or removing a Probe field changes this number, so it has to be updated together
    // with Probe.
    EXPECT_EQ(c["fields"].size(), 11u) << "every registered field";
}

}  // namespace
}  // namespace bs
