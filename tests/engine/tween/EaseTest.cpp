/*
 * Checks the easing curves behind EaseValue by sampling them and comparing with known values,
 * mirror symmetry and shape. Table-driven tests cover the pinned ends, exact mid values and the
 * In, Out and InOut relations within a family. The later tests scan ranges densely, through Sample
 * or their own loops, to bound overshoot and to follow the bounce and flash shapes. The tests
 * share only constant tables, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/tween/Ease.h"

namespace bs {
namespace {

struct Named {
    Ease ease;
    const char* name;
};

// A curve is covered by the end-point test only if it is listed here; the name serves as the trace
// label on failure.
const Named ALL[] = {
    {Ease::Unset, "Unset"},
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
    {Ease::Flash, "Flash"},
};

TEST(EaseTest, EveryCurveIsExactAtItsEndsAndContinuousIntoThem) {
    for (const Named& e : ALL) {
        SCOPED_TRACE(e.name);
        // The ends are compared exactly because a finished tween must land on its target, not
        // merely near it.
        EXPECT_EQ(EaseValue(e.ease, 0), 0.0f);
        EXPECT_EQ(EaseValue(e.ease, 1), 1.0f);
        EXPECT_EQ(EaseValue(e.ease, -0.5f), 0.0f) << "clamped below";
        EXPECT_EQ(EaseValue(e.ease, 1.5f), 1.0f) << "clamped above";
        // The pinned ends must not hide a formula that misses them: just inside, the curve is close.
        EXPECT_NEAR(EaseValue(e.ease, 1e-4f), 0.0f, 0.01f);
        // A tolerance of 0.01 over a distance of 1e-4 still allows an average slope of 100, so
        // steep curves pass while a jump at the end fails.
        EXPECT_NEAR(EaseValue(e.ease, 1 - 1e-4f), 1.0f, 0.01f);
    }
}

TEST(EaseTest, MidValuesMatchTheirFormulas) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The expected numbers are worked by hand: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and
    // InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625. The bounce dips below 1 by 1/4, 1/16 and 1/64 in
    // turn. InElastic at 0.9 is 1 minus OutElastic at 0.1, so 1 - 1.25 = -0.25.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::Unset, 0.5f, 0.75f},  // the default is OutQuad
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
        // The bounce touches the floor at 1/2.75 and peaks at the known heights between touches.
        {Ease::OutBounce, 1 / 2.75f, 1.0f},
        {Ease::OutBounce, 1.5f / 2.75f, 0.75f},
        {Ease::OutBounce, 2.25f / 2.75f, 0.9375f},
        {Ease::OutBounce, 2.625f / 2.75f, 0.984375f},
        {Ease::OutElastic, 0.1f, 1.25f},
        {Ease::InElastic, 0.9f, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << int(c.ease) << " at " << c.t);
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
    }
}

struct Family {
    Ease in, out, inOut;
    const char* name;
    bool inOutIsHalvedIn;  // InOut(t) = In(2t) / 2 on the first half
};

// Back and Elastic skip the halving check, but they must still pass both mirror checks.
const Family FAMILIES[] = {
    {Ease::InSine, Ease::OutSine, Ease::InOutSine, "Sine", true},
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, "Quad", true},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, "Cubic", true},
    {Ease::InBack, Ease::OutBack, Ease::InOutBack, "Back", false},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, "Bounce", true},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, "Elastic", false},
};

TEST(EaseTest, FamiliesMirrorInOutAndInOut) {
    for (const Family& f : FAMILIES) {
        SCOPED_TRACE(f.name);
        EXPECT_NEAR(EaseValue(f.inOut, 0.5f), 0.5f, 1e-5f);
        // Only interior points are visited, 0.05 to 0.95, since the ends are pinned and have their
        // own test.
        for (int i = 1; i < 20; ++i) {
            float t = float(i) / 20;
            SCOPED_TRACE(t);
            // For InQuad at 0.25 this compares 0.0625 with 1 - OutQuad(0.75) = 1 - 0.9375.
            EXPECT_NEAR(EaseValue(f.in, t), 1 - EaseValue(f.out, 1 - t), 1e-5f) << "Out is In turned around";
            EXPECT_NEAR(EaseValue(f.inOut, t), 1 - EaseValue(f.inOut, 1 - t), 1e-5f) << "InOut is point-symmetric";
            // Beyond the first half 2 * t would exceed 1 and be clamped, so the relation holds
            // only below 0.5.
            if (f.inOutIsHalvedIn && t < 0.5f) {
                EXPECT_NEAR(EaseValue(f.inOut, t), EaseValue(f.in, 2 * t) / 2, 1e-5f);
            }
        }
    }
}

// Extremes of a curve over a dense sampling of (0, 1).
struct Range {
    // The starting bounds are inverted so that the first sample replaces both.
    float min = 1e9f, max = -1e9f;
};
Range Sample(Ease e, float from = 0, float to = 1) {
    Range r;
    // The index runs through 10000 inclusive, so both from and to are sampled. A true extreme may
    // fall between two samples, which is why callers compare peaks with a tolerance.
    for (int i = 0; i <= 10000; ++i) {
        float v = EaseValue(e, from + (to - from) * float(i) / 10000);
        r.min = std::min(r.min, v);
        r.max = std::max(r.max, v);
    }
    return r;
}

TEST(EaseTest, OvershootStaysWhereEachCurveDocumentsIt) {
    EXPECT_NEAR(Sample(Ease::OutBack).max, 1.1f, 0.002f) << "back overshoots by a tenth";
    EXPECT_NEAR(Sample(Ease::InBack).min, -0.1f, 0.002f);
    // Elastic gets a one-sided bound because its exact peak is not fixed here; OutElastic already
    // reaches 1.25 at 0.1.
    EXPECT_GT(Sample(Ease::OutElastic).max, 1.2f);
    EXPECT_LT(Sample(Ease::InElastic).min, -0.2f);
    // These curves must stay inside 0 to 1 with no tolerance at all.
    for (Ease e : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, Ease::Flash, Ease::Linear, Ease::InOutSine,
                   Ease::InOutQuad, Ease::InOutCubic}) {
        SCOPED_TRACE(int(e));
        Range r = Sample(e);
        EXPECT_GE(r.min, 0.0f);
        EXPECT_LE(r.max, 1.0f);
    }
}

TEST(EaseTest, OutBounceRisesThenBouncesInShrinkingArcs) {
    // Each arc falls from the floor (1) to its peak and back up; the first is a plain rise.
    const float touches[] = {0, 1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f, 1};
    for (int arc = 0; arc < 4; ++arc) {
        SCOPED_TRACE(arc);
        float a = touches[arc], b = touches[arc + 1];
        // For the first arc mid equals a, so every sample lies past it and has to rise. For the
        // second arc it is 1.5 / 2.75, where the curve is at 0.75.
        float mid = arc == 0 ? a : (a + b) / 2;  // the lowest point of the arc
        float previous = EaseValue(Ease::OutBounce, a);
        for (int i = 1; i < 200; ++i) {
            float t = a + (b - a) * float(i) / 200;
            float v = EaseValue(Ease::OutBounce, t);
            if (t <= mid)
                EXPECT_LE(v, previous + 1e-6f) << "falling at " << t;
            else
                EXPECT_GE(v, previous - 1e-6f) << "rising at " << t;
            previous = v;
        }
        // The first arc's touch at 1 / 2.75 is already checked in the mid-value table.
        if (arc == 0) continue;
        EXPECT_NEAR(EaseValue(Ease::OutBounce, b - 1e-4f), 1.0f, 2e-3f) << "each arc ends on the floor";
    }
}

TEST(EaseTest, FlashRisesFastBlinksAndHoldsFull) {
    float previous = 0;
    for (int i = 1; i <= 200; ++i) {
        float t = 0.2f * float(i) / 200;
        float v = EaseValue(Ease::Flash, t);
        EXPECT_GT(v, previous) << "a steady rise at " << t;
        previous = v;
    }
    EXPECT_NEAR(EaseValue(Ease::Flash, 0.2f), 1.0f, 1e-5f) << "full after a fifth";
    // The minimum over the window is checked, not a value at a set time, so the blink may bottom
    // out anywhere inside it.
    EXPECT_NEAR(Sample(Ease::Flash, 0.2f, 0.45f).min, 0.6f, 1e-3f) << "first blink";
    EXPECT_NEAR(Sample(Ease::Flash, 0.45f, 0.65f).min, 0.85f, 1e-3f) << "second, shallower blink";
    // Only the lower bound is needed here, as the overshoot test already keeps Flash at or below
    // 1.
    Range settled = Sample(Ease::Flash, 0.65f, 1);
    EXPECT_NEAR(settled.min, 1.0f, 1e-4f) << "holds at full";
}

}  // namespace
}  // namespace bs
