/*
 * Tests work that a component schedules for later, namely named delayed calls and coroutine
 * routines, and the ways to end it early. The tests drive time by stepping frames, so a due moment
 * can be checked from both sides. A shared coroutine takes one of five waits and reports through a
 * probe, whose reference count tells whether the coroutine's frame still exists.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace bs {
namespace {

class Host : public Component {};

class SchedulerTest : public test::EngineFixture {
protected:
    Host* host = MakeNode("host")->AddComponent<Host>();
};

TEST_F(SchedulerTest, DelayedCallsRunOnceWhenDueAndCancelByName) {
    int a = 0, b = 0;
    host->Invoke("A", 0.5f, [&] { ++a; });
    host->Invoke("B", 0.5f, [&] { ++b; });
    EXPECT_TRUE(host->IsInvoking("A"));
    host->CancelInvoke("B");
    EXPECT_FALSE(host->IsInvoking("B"));
    StepSeconds(0.45f);
    // 0.45 s falls short of the 0.5 s delay; the next 0.1 s makes 0.55 s and passes it.
    EXPECT_EQ(a, 0);
    StepSeconds(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(host->IsInvoking("A"));
    StepSeconds(1);
    EXPECT_EQ(a, 1);
}

TEST_F(SchedulerTest, DelayedCallsFollowScaledTimeAndDieWithTheirComponent) {
    int calls = 0;
    Time::SetTimeScale(0);
    host->Invoke("A", 0.1f, [&] { ++calls; });
    StepSeconds(1);
    EXPECT_EQ(calls, 0) << "scaled time stands still";
    Time::SetTimeScale(1);
    StepSeconds(0.2f);
    EXPECT_EQ(calls, 1);

    host->Invoke("A", 0.1f, [&] { ++calls; });
    // Removes the component but not its node. It is gone at the end of the first frame, before the
    // call falls due at 0.1 s.
    Object::Destroy(host);
    StepSeconds(0.5f);
    EXPECT_EQ(calls, 1);
}

struct Probe {
    int steps = 0;
    bool finished = false;
    // The count is 1 while just the probe holds it, and 2 while a coroutine frame holds its local
    // copy.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

// The probe is held by reference, so it must outlive the routine. Only kind 3 reads the flag and
// only kind 4 waits on op, so the other kinds may pass null for both.
Routine Waits(Probe& p, int kind, std::shared_ptr<AsyncOperation> op, bool* flag) {
    auto keep = p.alive;  // a local whose destruction shows the frame went away
    ++p.steps;
    switch (kind) {
        case 0: co_await NextFrame(); break;
        case 1: co_await WaitForSeconds(1); break;
        case 2: co_await WaitForSecondsRealtime(1); break;
        case 3: co_await WaitUntil([flag] { return *flag; }); break;
        case 4: co_await WaitFor(op); break;
    }
    ++p.steps;
    p.finished = true;
}

TEST_F(SchedulerTest, EachKindOfWaitResumesWhenItsConditionHolds) {
    Time::SetTimeScale(0.5f);
    struct Case {
        int kind;
        int framesBeforeDone;  // frames of 1/60 s after the start
    };
    // Scaled seconds at time scale 0.5 take 2 s of frames (120); real seconds take 60.
    const Case cases[] = {{0, 1}, {1, 120}, {2, 60}, {3, 10}, {4, 5}};
    for (const Case& c : cases) {
        Probe p;
        bool flag = false;
        auto op = std::make_shared<AsyncOperation>();
        host->StartRoutine(Waits(p, c.kind, op, &flag));
        EXPECT_EQ(p.steps, 1) << "runs at once up to its first wait, kind " << c.kind;
        // For 120 frames this makes 119 steps that must not finish the routine, and the step after
        // the loop is the 120th, which must. With 1 the loop is skipped.
        for (int f = 1; f < c.framesBeforeDone; ++f) {
            Step();
            EXPECT_FALSE(p.finished) << "kind " << c.kind << " frame " << f;
        }
        flag = true;  // the condition and the operation are done just before the last frame
        op->Complete();
        Step();
        EXPECT_TRUE(p.finished) << "kind " << c.kind;
        EXPECT_EQ(p.alive.use_count(), 1) << "a finished routine frees its frame";
    }
}

TEST_F(SchedulerTest, StoppingAndDestroyingEndRoutines) {
    Probe p1, p2, p3;
    host->StartRoutine(Waits(p1, 1, nullptr, nullptr));
    RoutineHandle h = host->StartRoutine(Waits(p2, 1, nullptr, nullptr));
    host->StopRoutine(h);
    StepSeconds(2);
    EXPECT_TRUE(p1.finished);
    EXPECT_FALSE(p2.finished);
    // Stopping destroys the suspended frame and its locals, so the routine is not merely left
    // unresumed.
    EXPECT_EQ(p2.alive.use_count(), 1);

    host->StartRoutine(Waits(p3, 1, nullptr, nullptr));
    EXPECT_EQ(p3.alive.use_count(), 2);
    Object::DestroyImmediate(host->GetNode());
    EXPECT_EQ(p3.alive.use_count(), 1) << "the routine died with its component";
    StepSeconds(2);
    EXPECT_FALSE(p3.finished);
}

TEST_F(SchedulerTest, StopAllRoutinesAndDeactivationEndThem) {
    Probe p1, p2;
    host->StartRoutine(Waits(p1, 1, nullptr, nullptr));
    host->StopAllRoutines();
    EXPECT_EQ(p1.alive.use_count(), 1);
    host->StartRoutine(Waits(p2, 1, nullptr, nullptr));
    // Switching the node on again straight away, with no frame in between, does not bring the
    // routine back.
    host->GetNode()->SetActive(false);
    host->GetNode()->SetActive(true);
    StepSeconds(2);
    EXPECT_FALSE(p2.finished);
}

}  // namespace
}  // namespace bs
