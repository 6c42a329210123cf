/*
 * Drives a ReviewClient against an engine that is stepped by hand, so the test controls the frame
 * in which an operation finishes. A call returns a handle at once; the handle is polled with
 * IsDone after Step, and the captured log shows what was reported on the way.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/ReviewClient.h"

namespace bs {
namespace {

class ReviewClientTest : public ::testing::Test {
protected:
    // Declared before the engine, so it is constructed first and destroyed last and can capture
    // messages from the engine's own start and end.
    LogCapture log;
    Engine engine;
    ReviewClient client;
};

TEST_F(ReviewClientTest, ARequestAndItsLaunchCompleteInLaterFramesOnTheDesktop) {
    auto request = client.RequestReviewFlow();
    EXPECT_FALSE(request->IsDone()) << "never inside the call";
    engine.Step(1.0f / 60);
    ASSERT_TRUE(request->IsDone()) << "at the end of the next frame";
    EXPECT_FALSE(request->Failed());
    EXPECT_TRUE(log.Contains("review flow was requested"));
    auto flow = client.LaunchReviewFlow(request->Info());
    engine.Step(1.0f / 60);
    ASSERT_TRUE(flow->IsDone());
    EXPECT_FALSE(flow->Failed());
    EXPECT_TRUE(log.Contains("launched"));
}

TEST_F(ReviewClientTest, AFailingBackendReportsTheReasonOnBothSteps) {
    engine.Service<ReviewService>().SetBackend(std::make_unique<FailingReviewBackend>("no store"));
    auto request = client.RequestReviewFlow();
    // Not chained to the request: it gets empty info and starts before any frame has run, so two
    // steps must be enough for both.
    auto flow = client.LaunchReviewFlow({});
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    ASSERT_TRUE(request->IsDone() && flow->IsDone());
    EXPECT_TRUE(request->Failed());
    EXPECT_EQ(request->Error(), "no store");
    EXPECT_TRUE(flow->Failed());
    EXPECT_FALSE(log.Contains(LogLevel::Error, "no store")) << "a refused review is not an error of the game";
}

}  // namespace
}  // namespace bs
