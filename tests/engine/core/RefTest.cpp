/*
 * Shows that a Ref reaches its object through a slot in a table and turns empty once that object
 * is gone, even if another one takes the slot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "tests/support/EngineFixture.h"

namespace bs {
namespace {

class RefTest : public test::EngineFixture {};

TEST_F(RefTest, ReadsTheLiveObjectWhileTheTableGrowsAndEmptyOnceItsSlotIsReused) {
    Node* a = MakeNode("a");
    Ref<Node> ra(a);
    // Enough new objects to move the table's storage more than once.
    std::vector<std::unique_ptr<Object>> many;
    for (int i = 0; i < 5000; ++i) many.push_back(std::make_unique<Object>());
    EXPECT_EQ(ra.Get(), a);

    // Read before the node is destroyed, since the pointer dangles afterwards.
    uint32_t slot = a->Slot();
    Object::DestroyImmediate(a);
    EXPECT_FALSE(ra);
    Node* b = MakeNode("b");
    ASSERT_EQ(b->Slot(), slot) << "the freed slot is taken again";
    EXPECT_EQ(ra.Get(), nullptr) << "an old handle does not read the slot's new object";
    EXPECT_EQ(Ref<Node>(b).Get(), b);

    EXPECT_EQ(Ref<Node>().Get(), nullptr);
    Ref<Object> last(many.back().get());
    // Deleting through unique_ptr, without a call to Destroy, empties a Ref too.
    many.clear();
    EXPECT_FALSE(last);
}

}  // namespace
}  // namespace bs
