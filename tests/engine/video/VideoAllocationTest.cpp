#include "tests/engine/video/VideoFixture.h"
#include "tests/support/AllocationCounter.h"

BS_COUNT_HEAP_ALLOCATIONS();

namespace bs::test {
namespace {

class VideoAllocationTest : public VideoFixture {};

// Once a clip plays, neither the player's frame work nor drawing its pictures allocates, looping
// included. (The recording the fixture starts would grow, so it is stopped here.)
TEST_F(VideoAllocationTest, APlayingClipAllocatesNothingPerFrame) {
    engine->Service<AudioSystem>().StopRecording();
    KnownClip clip;
    clip.frames = 20;
    VideoPlayer* player = MakePlayer(WriteClip("steady.mp4", clip));
    player->SetLooping(true);
    player->Play();
    Step(10);
    ASSERT_TRUE(player->IsPlaying());
    const int64_t shownBefore = player->Stats().shownFrames;
    long allocations = AllocationCounter::During([&] { Step(90); });  // two loop points
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(player->Stats().shownFrames - shownBefore, 45) << "the pictures did change meanwhile";
    EXPECT_EQ(SeenNow().index, (10 + 90 - 1) / 2 % clip.frames);
}

}  // namespace
}  // namespace bs::test
