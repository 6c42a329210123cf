/*
 * Runs colour and alpha tweens on an image and on a canvas group, stepping the engine through time
 * and reading the values back. Most end checks step a little past the duration, so they see the
 * finished value.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

using test::UiFixture;

class UiTweensTest : public UiFixture {
protected:
    UiTweensTest() {
        image = AddImage("img", nullptr);
        image->SetColor({1, 0, 0, 1});
    }
    Image* image = nullptr;
};

TEST_F(UiTweensTest, ColourTweenPassesHalfWayAndEndsOnTheTarget) {
    // Linear easing makes the midpoint predictable: alpha goes from 1 to 0.5, so it is 0.75 half
    // way. The tolerance allows for whole frames.
    Tweens::Color(image, {0, 0, 1, 0.5f}, 1).SetEase(Ease::Linear);
    StepSeconds(0.5f);
    Color mid = image->Color();
    EXPECT_NEAR(mid.r, 0.5f, 0.02f);
    EXPECT_NEAR(mid.b, 0.5f, 0.02f);
    EXPECT_NEAR(mid.a, 0.75f, 0.02f);
    StepSeconds(0.6f);
    EXPECT_EQ(image->Color(), (Color{0, 0, 1, 0.5f}));
}

TEST_F(UiTweensTest, FadeChangesOnlyTheAlpha) {
    image->SetColor({0.3f, 0.6f, 0.9f, 1});
    Tweens::Fade(image, 0, 0.5f).SetEase(Ease::Linear);
    StepSeconds(0.25f);
    EXPECT_NEAR(image->Alpha(), 0.5f, 0.02f);
    StepSeconds(0.3f);
    EXPECT_EQ(image->Color(), (Color{0.3f, 0.6f, 0.9f, 0}));
}

TEST_F(UiTweensTest, GroupFadeReachesItsGraphics) {
    // The group sits on the canvas node, above the image, so its alpha has to reach the image
    // through the parent.
    auto* group = canvasNode->AddComponent<CanvasGroup>();
    Tweens::Fade(group, 0.2f, 0.4f);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0.2f);
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(image->GetNode()), 0.2f);
}

TEST_F(UiTweensTest, TweenDiesQuietlyWithItsGraphic) {
    Tweens::Fade(image, 0, 1);
    auto* group = canvasNode->AddComponent<CanvasGroup>();
    Tweens::Fade(group, 0, 1);
    Step(5);
    EXPECT_EQ(Tweens::ActiveCount(), 2);
    Object::Destroy(image->GetNode());
    Object::Destroy(group);
    Step(2);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Both tweens would have ended within this second, so a late write to a destroyed target would
    // show up in the log.
    StepSeconds(1);
    EXPECT_EQ(log->Count(LogLevel::Error) + log->Count(LogLevel::Exception), 0u);
}

}  // namespace
}  // namespace bs
