/*
 * Checks how a DrawList groups quads into commands by texture and clip, and how a TextureTable
 * hands out ids when slots are freed and filled again. Both work on the data structures alone,
 * without a backend, and read the recorded commands and stored values directly.
 */
#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "engine/render/Quads.h"
#include "engine/render/TextureTable.h"

namespace bs {
namespace {

TEST(DrawListCommands, TextureOrClipChangesStartACommandAndEmptyOnesAreReused) {
    DrawList list;
    AddRectQuad(list, 0, {0, 0, 1, 1}, Color::White());
    AddRectQuad(list, 0, {0, 0, 1, 1}, Color::White());  // same texture: same command
    list.SetTexture(5);
    list.SetTexture(6);  // nothing drawn with 5: the command is reused, not left empty
    AddRectQuad(list, 6, {0, 0, 1, 1}, Color::White());
    list.SetClip({1, 2, 3, 4});
    AddRectQuad(list, 6, {0, 0, 1, 1}, Color::White());  // same texture, new clip
    list.SetClip({1, 2, 3, 4});                           // unchanged: no new command
    AddRectQuad(list, 6, {0, 0, 1, 1}, Color::White());
    list.ClearClip();
    AddRectQuad(list, 6, {0, 0, 1, 1}, Color::White());

    ASSERT_EQ(list.commands.size(), 4u);
    // A quad is two triangles, so six indices. The two untextured quads give 0..11, the single
    // quad with texture 6 starts at 12, the two clipped ones start at 18 and take 12, and the last
    // starts at 30.
    const struct {
        TextureId texture;
        uint32_t first, count;
        bool clipped;
    } want[] = {{0, 0, 12, false}, {6, 12, 6, false}, {6, 18, 12, true}, {6, 30, 6, false}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.commands[i].texture, want[i].texture);
        EXPECT_EQ(list.commands[i].firstIndex, want[i].first);
        EXPECT_EQ(list.commands[i].indexCount, want[i].count);
        EXPECT_EQ(list.commands[i].clipped, want[i].clipped);
    }
    EXPECT_EQ(list.commands[2].clip, (ClipRect{1, 2, 3, 4}));

    list.Clear();
    AddRectQuad(list, 0, {0, 0, 1, 1}, Color::White());
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_FALSE(list.commands[0].clipped) << "Clear forgets the clip";
}

TEST(TextureTableIds, ReuseSlotsWithoutReusingIds) {
    TextureTable<int> table;
    const TextureId a = table.Add(1), b = table.Add(2);
    int removed = 0;
    ASSERT_TRUE(table.Remove(a, removed));
    EXPECT_EQ(removed, 1);
    // A stale id is refused, so removing twice cannot free a slot that has since gone to another
    // texture.
    EXPECT_FALSE(table.Remove(a, removed));
    const TextureId c = table.Add(3);  // takes a's slot
    EXPECT_NE(c, a);
    // The slot is occupied again, by 3, yet the old id must not reach it: the lookup has to
    // compare the whole id and not just the slot.
    EXPECT_EQ(table.Find(a), nullptr);
    ASSERT_NE(table.Find(c), nullptr);
    EXPECT_EQ(*table.Find(c), 3);
    EXPECT_EQ(*table.Find(b), 2);
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_EQ(table.Count(), 2);
    // Churning one slot thousands of times never yields id 0.
    TextureId id = c;
    // The entry of b stays in place while the other one is replaced in each round. An id of 0
    // would be useless to its owner, since Find(0) gives nullptr.
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(table.Remove(id, removed));
        id = table.Add(i);
        ASSERT_NE(id, 0u);
    }
}

}  // namespace
}  // namespace bs
