#include <gtest/gtest.h>

#include <string>

#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/AllocationCounter.h"

BS_COUNT_HEAP_ALLOCATIONS();

namespace bs::test {
namespace {

class QueryAllocationTest : public PhysicsFixture {
protected:
    // Counts operator new calls made by fn.
    template <class Fn>
    long AllocationsDuring(Fn fn) {
        return AllocationCounter::During(fn);
    }
};

TEST_F(QueryAllocationTest, CountingSeesAnAllocation) {
    // The counter itself must be able to fail.
    // Called through a volatile pointer so the compiler cannot drop the pair.
    void* (*volatile allocate)(std::size_t) = &::operator new;
    long n = AllocationsDuring([&] { ::operator delete(allocate(16)); });
    EXPECT_EQ(n, 1);
}

TEST_F(QueryAllocationTest, QueriesOnAMovingSceneAllocateNothing) {
    // A scrolling carousel of UI characters over a few falling bodies; more colliders than any
    // starting reserve, all of them under the query point at once for the widest query.
    Node* canvas = MakeNode("Canvas");
    canvas->SetLocalScale({1.0f / 108, 1.0f / 108, 1.0f / 108});
    for (int i = 0; i < 160; ++i) {
        BoxCollider2D* box = MakeBox(("c" + std::to_string(i)).c_str(), {float(i % 8) * 60 - 200, float(i / 8 % 5) * 60, 0},
                                     {100, 100}, canvas);
        if (i >= 40) box->SetSize({2000, 2000});
        box->GetNode()->SetLayer(i % 3);
    }
    for (int i = 0; i < 5; ++i) MakeDynamicBox(("d" + std::to_string(i)).c_str(), {float(i) - 2, 4, 1}, {0.5f, 0.5f});
    MakeBox("Floor", {0, -4, 1}, {20, 1});
    Step(5);

    RaycastHit2D hits[8];
    int total = 0;
    BoxCollider2D* found = nullptr;
    // No warm-up query: room for every candidate was made as the colliders joined.
    long allocations = AllocationsDuring([&] {
        for (int frame = 0; frame < 30; ++frame) {
            canvas->SetLocalPosition({float(frame) * 0.05f, 0, 0});  // every character moves
            total += Hits({float(frame % 5) * 0.3f - 0.6f, 0.2f}, hits, 8);
            total += Hits({-1.0f, 1.0f}, hits, 2);
            found = Physics2D::OverlapPoint({0, 0.3f}, 1);
        }
    });
    EXPECT_EQ(allocations, 0);
    // Below the small characters only the 120 wide boxes are under the point: all must be found.
    canvas->SetLocalPosition({0, 0, 0});
    RaycastHit2D all[200];
    EXPECT_EQ(Hits({0, -3}, all, 200), 120) << "the query saw every overlapping collider";
    EXPECT_GT(total, 30) << "the queries found something";
    EXPECT_NE(found, nullptr);
}

}  // namespace
}  // namespace bs::test
