/*
 * Checks that Instantiate copies a node tree with its components and points references that led
 * inside the tree at the matching copies. A component with three registered fields links a parent
 * and an inactive child; the tree is copied, and the copy's nodes, fields and wake state are
 * compared with what the source was given.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "tests/support/EngineFixture.h"

namespace bs {
namespace {

class Linker : public Component {
public:
    Ref<Node> target;
    Ref<Linker> peer;
    int value = 0;
    int runtimeOnly = 0;
    bool sawValueInAwake = false;
    // Neither this flag nor runtimeOnly is registered, so on a copy the flag can be true only if
    // the copy's own Awake saw 7. On the source, Awake ran inside AddComponent while value was
    // still 0.
    void Awake() override { sawValueInAwake = value == 7; }
};

class InstantiateTest : public test::EngineFixture {
protected:
    InstantiateTest() {
        ComponentRegistry::Register<Linker>("TestLinker", [](auto& t) {
            t.Field("target", &Linker::target).Field("peer", &Linker::peer).Field("value", &Linker::value);
        });
    }
};

TEST_F(InstantiateTest, CopiesTheTreeAndRedirectsInnerReferences) {
    Node* outside = MakeNode("outside");
    Node* root = MakeNode("root");
    root->SetAnchoredPosition({5, 6});
    Node* child = MakeNode("child", root);
    child->SetActive(false);
    auto* a = root->AddComponent<Linker>();
    auto* b = child->AddComponent<Linker>();
    a->target = child;
    a->peer = b;
    a->value = 7;
    a->runtimeOnly = 3;
    b->target = outside;

    Node* copy = Instantiate(*root, nullptr);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->Name(), "root");
    EXPECT_EQ(copy->AnchoredPosition(), Vector2(5, 6));
    ASSERT_EQ(copy->ChildCount(), 1u);
    Node* copyChild = copy->Child(0);
    EXPECT_FALSE(copyChild->ActiveSelf());
    auto* ca = copy->GetComponent<Linker>();
    auto* cb = copyChild->GetComponent<Linker>();
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->target.Get(), copyChild) << "inside reference goes to the copy";
    EXPECT_EQ(ca->peer.Get(), cb);
    EXPECT_EQ(cb->target.Get(), outside) << "outside reference stays";
    EXPECT_EQ(ca->value, 7);
    EXPECT_EQ(ca->runtimeOnly, 0) << "only authored fields are copied";
    EXPECT_TRUE(ca->sawValueInAwake) << "Awake runs after the fields are set";
    EXPECT_FALSE(cb->HasAwoken()) << "inactive nodes wait for activation";
}

}  // namespace
}  // namespace bs
