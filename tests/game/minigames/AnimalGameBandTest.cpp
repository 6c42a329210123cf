/*
 * Measures the loudness of the recorded sound three times: with one musician playing, with the
 * game opened by a second one, and after Back has closed it. The later readings are judged as
 * ratios to the first, so how loud a stage's music is does not matter as long as it can be heard.
 * A short wait after each change keeps the change itself out of the reading.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "tests/game/minigames/AnimalGameFixture.h"

namespace bs {
namespace {

// The band around the animal games on their real stages: ducked to 0.05 on the rendered sound while
// a game is open, the opener silent, and everything back once it closes.
class AnimalGameBandTest : public test::AnimalGameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Starts its own recording, so only these seconds count. RMS grows in step with volume: a gain
    // of 0.05 gives 0.05 times the RMS, whereas the mean square would give 0.0025.
    double RecordedRms(float seconds) {
        auto& audio = Engine::Current().Service<AudioSystem>();
        audio.StartRecordingToMemory();
        StepSeconds(seconds);
        std::vector<float> rec = audio.TakeRecording();
        audio.StopRecording();
        double sum = 0;
        for (float v : rec) sum += double(v) * v;
        return rec.empty() ? 0 : std::sqrt(sum / double(rec.size()));
    }
    static bool AllSpotsSolid() {
        for (DragNDropSpot* s : DragNDropSpot::Spots)
            if (s->GetNode()->GetComponentInChildren<BoxCollider2D>()->IsTrigger()) return false;
        return true;
    }
};

TEST_P(AnimalGameBandTest, TheBandIsDuckedWhileTheGameIsOpenAndBackAfter) {
    LoadStage(GetParam());
    DragNDropSpot* plain = nullptr;
    // Takes the first spot that opens no game, so a musician can be heard before the game starts.
    for (DragNDropSpot* s : DragNDropSpot::Spots)
        if (!s->TriggersMiniGame() && !plain) plain = s;
    CharacterBase* player = CarouselMusician();
    DropOnSpot(player, plain);
    StepSeconds(0.5f);
    const double before = RecordedRms(8);  // one whole loop
    ASSERT_GT(before, 0.01);

    CharacterBase* opener = CarouselMusician();
    ASSERT_NE(opener, nullptr);
    DropOnTriggeringSpot(opener);
    EXPECT_FALSE(AllSpotsSolid()) << "the spots' colliders are triggers while the game is open";
    StepSeconds(0.6f);
    const double open = RecordedRms(8);
    EXPECT_NEAR(open / before, 0.05, 0.01) << "the band plays at 0.05, the opener not at all";
    EXPECT_TRUE(opener->GetAudioSource()->Mute());

    PressBack();
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(player->GetAudioSource()->Volume(), 1);
    EXPECT_EQ(opener->Place(), CharacterPlace::InCarousel);
    EXPECT_TRUE(AllSpotsSolid());
    // As long as the first reading, one whole loop, so it holds the same notes wherever in the
    // loop it begins.
    const double after = RecordedRms(8);
    EXPECT_NEAR(after / before, 1, 0.02) << "the band is back as it was";
}

INSTANTIATE_TEST_SUITE_P(Stages, AnimalGameBandTest, ::testing::Values("Sea", "Christmas"));

}  // namespace
}  // namespace bs
