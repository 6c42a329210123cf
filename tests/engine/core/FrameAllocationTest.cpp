#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/tween/Tween.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ChainedUiScene.h"
#include "tests/support/EngineFixture.h"

BS_COUNT_HEAP_ALLOCATIONS();

namespace bs {
namespace {

using test::AllocationCounter;

class FrameAllocationTest : public test::EngineFixture {};

TEST_F(FrameAllocationTest, TheCounterSeesAllocations) {
    // The zero below means something only if the counter can see what it must.
    void* (*volatile allocate)(std::size_t) = &::operator new;
    EXPECT_EQ(AllocationCounter::During([&] { ::operator delete(allocate(16)); }), 1);
    EXPECT_EQ(AllocationCounter::During([] {
                  std::vector<int> v;
                  v.reserve(8);
                  auto p = std::make_unique<double>(1);
              }),
              2);
    EXPECT_EQ(AllocationCounter::During([] {}), 0);
}

TEST_F(FrameAllocationTest, ChainedUiSceneFramesAllocateNothingOnceWarm) {
    auto scene = std::make_unique<test::ChainedUiScene>();
    scene->Build();
    Step(5);  // Start has run and every reused buffer has grown

    // Three seconds: each two-second glide restarts once inside the counted frames. Every world
    // matrix is read each frame too, as a renderer would, since placement is computed on demand.
    constexpr int FRAMES = 180;
    float xs[FRAMES];
    float sink = 0;
    Node* glider = scene->nodes[0];
    long allocations = AllocationCounter::During([&] {
        for (int f = 0; f < FRAMES; ++f) {
            Step();
            for (Node* n : scene->nodes) sink += n->LocalToWorld().m[3][0];
            xs[f] = glider->AnchoredPosition().x;
        }
    });
    EXPECT_EQ(allocations, 0);

    // The frames did the work: every tween still runs, the glide advanced and restarted.
    EXPECT_EQ(Tweens::ActiveCount(), test::ChainedUiScene::TWEENS);
    int restarts = 0;
    for (int f = 1; f < FRAMES; ++f) {
        if (xs[f] < xs[f - 1]) ++restarts;
        EXPECT_LE(xs[f], test::ChainedUiScene::GLIDE) << f;
    }
    EXPECT_EQ(restarts, 1);
    EXPECT_GT(xs[FRAMES / 2], 0);
    EXPECT_NE(sink, 0);
}

TEST_F(FrameAllocationTest, SwitchingNodesOffAndOnAllocatesNothing) {
    // A culled row switches panels off and on as they leave and enter the view.
    Node* row = MakeNode("Row");
    std::vector<Node*> panels;
    for (int i = 0; i < 8; ++i) {
        Node* p = MakeNode("Panel", row);
        for (int k = 0; k < 3; ++k) p->AddComponent<Component>();
        MakeNode("Label", p)->AddComponent<Component>();
        panels.push_back(p);
    }
    Step();
    panels[0]->SetActive(false);  // the first switch may grow the engine's buffers
    panels[0]->SetActive(true);
    long allocations = AllocationCounter::During([&] {
        for (int round = 0; round < 20; ++round)
            for (Node* p : panels) p->SetActive(round % 2 == 1);
        row->SetActive(false);
        row->SetActive(true);
    });
    EXPECT_EQ(allocations, 0);
    for (Node* p : panels) {
        EXPECT_TRUE(p->ActiveInHierarchy());
        EXPECT_TRUE(p->GetComponentAt(0)->IsActiveAndEnabled());
    }
}

}  // namespace
}  // namespace bs
