// A musician as a family sees it on the real stage scenes: where it stands, how it answers a touch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ui/Image.h"
#include "tests/game/stage/RealStage.h"

namespace bs {
namespace {

class RealStageMusicianTest : public test::RealStage {
protected:
    // Screen y grows upwards, so this lies 20 pixels below the top edge: with a height of 1080, y
    // is 1060.
    Vector2 Sky() const { return {float(screenWidth) / 2, float(screenHeight) - 20}; }
    CharacterBase* UnlockedOnScreen() const {
        // Takes the first unlocked musician the row offers. Null means none qualified, so callers
        // assert the result before using it.
        for (CharacterBase* c : OnScreenInRow(150))
            if (!c->IsLocked()) return c;
        return nullptr;
    }
};

class CentredOnSpotTest : public RealStageMusicianTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CentredOnSpotTest, EveryPlacedMusicianStandsCentredOnItsPlatform) {
    LoadStage(GetParam());
    for (DragNDropSpot* spot : spots) {
        CharacterBase* c = UnlockedOnScreen();
        ASSERT_TRUE(c);
        DropOnSpot(c, spot);
        // The row closes its gap after a drop. Waiting here lets that finish before the next
        // musician is picked and pressed; the drop tests see the realign end within 0.4 s.
        StepSeconds(0.5f);
        ASSERT_EQ(spot->Character(), c);
    }
    // A move across spots and a swap keep it so.
    DragNDropSpot* a = spots[0];
    // The loop above filled every spot, so this one is occupied and the drag below is a swap. The
    // index also needs a stage with at least six spots.
    DragNDropSpot* b = spots[5];
    CharacterBase* moved = a->Character();
    Press(ScreenOf(moved->GetNode()));
    MoveTo(ScreenOf(b->GetNode()), 8);
    Release();
    StepSeconds(0.5f);
    ASSERT_EQ(b->Character(), moved);
    for (DragNDropSpot* spot : spots) {
        CharacterBase* c = spot->Character();
        if (!c) continue;
        Vector3 centre = c->GetNode()->Position();
        Vector3 anchor = spot->Spot()->Position();
        Node* platform = spot->GetNode()->FindChild("Platform");
        ASSERT_TRUE(platform);
        EXPECT_NEAR(centre.x, anchor.x, 0.01f) << spot->GetNode()->Name();
        EXPECT_NEAR(centre.y, anchor.y, 0.01f) << spot->GetNode()->Name();
        // The platform is compared in x alone, while the anchor is compared in x and y. Depth is
        // left out of both.
        EXPECT_NEAR(centre.x, platform->Position().x, 0.01f) << spot->GetNode()->Name() << " platform";
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, CentredOnSpotTest, ::testing::Values("NewYork", "Lava", "Sea", "Christmas"));

// Whatever sends a just-pressed musician back to the row, it is back at its own size.
class NoPopAfterResetTest;
struct BackAfterPress {
    const char* name;
    std::function<void(NoPopAfterResetTest&, CharacterBase*)> act;
};

class NoPopAfterResetTest : public RealStageMusicianTest, public ::testing::WithParamInterface<BackAfterPress> {
public:
    // Lifts the musician while the pop of the press may still be running. The move of 1.2 world
    // units clears the 0.85 needed to lift out of the row. A failed assertion here leaves only
    // this helper, and the test body goes on.
    void Flick(CharacterBase* c) {
        Press(ScreenOf(c->GetNode()));
        MoveTo(pointer + Vector2{0, 1.2f * PixelsPerWorldUnit()}, 2);
        ASSERT_EQ(Dragged(), c);
        MoveTo(Sky(), 1);
        Release();
    }
    // Sends the musician back by a direct call while the pointer is still held, so the release is
    // left to the end of the test.
    void ForceBack(CharacterBase* c) {
        Press(ScreenOf(c->GetNode()));
        c->ForceBackToCarousel();
        Step();
    }
};

TEST_P(NoPopAfterResetTest, TheScaleStaysReset) {
    LoadStage("NewYork");
    CharacterBase* c = UnlockedOnScreen();
    ASSERT_TRUE(c);
    Vector3 initial = c->GetNode()->LocalScale();
    GetParam().act(*this, c);
    // Longer than the 0.2 s pop, so a scale animation that survived the reset would have shown
    // itself by now.
    StepSeconds(0.3f);
    EXPECT_NEAR(c->GetNode()->LocalScale().x, initial.x, 1e-5f);
    EXPECT_NEAR(c->GetNode()->LocalScale().y, initial.y, 1e-5f);
    EXPECT_EQ(c->GetNode()->Parent(), content);
    Release();
}

INSTANTIATE_TEST_SUITE_P(NewYork, NoPopAfterResetTest,
                         ::testing::Values(BackAfterPress{"QuickFlickReleasedOverTheSky",
                                                          [](NoPopAfterResetTest& t, CharacterBase* c) { t.Flick(c); }},
                                           BackAfterPress{
                                               "ForceBackToCarouselDuringThePop",
                                               [](NoPopAfterResetTest& t, CharacterBase* c) { t.ForceBack(c); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RealStageMusicianTest, TwoQuickTapsEndWithEveryGlowFaded) {
    LoadStage("NewYork");
    CharacterBase* c = UnlockedOnScreen();
    ASSERT_TRUE(c);
    // There is no wait between the taps, so the second press can light the glows while the first
    // fade is still under way.
    for (int tap = 0; tap < 2; ++tap) {
        Press(ScreenOf(c->GetNode()));
        Release();
    }
    StepSeconds(0.5f);
    for (DragNDropSpot* s : spots) EXPECT_FLOAT_EQ(s->Glow()->GetColor().a, 0) << s->GetNode()->Name();
}

}  // namespace
}  // namespace bs
