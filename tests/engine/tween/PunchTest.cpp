/*
 * Tests the damped swing of a punch, first as the bare function PunchOffset and then through
 * tweens on nodes. The curve test finds the local extremes by sampling and checks their count,
 * sides and decay. The tween tests step to the first peak, where the full punch must be added to
 * the start, and then run to the end, where the start value must come back. Both the curve test
 * and the position and scale test walk the same CASES table, so a new row there extends both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Node.h"
#include "engine/tween/Punch.h"
#include "tests/engine/tween/TweenFixture.h"

namespace bs {
namespace {

struct PunchCase {
    int vibrato;
    float elasticity;
};
// Includes vibrato 0, which gives a single outward swing, and elasticity 0, which allows nothing
// below the start.
const PunchCase CASES[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {5, 0}, {5, 1}, {10, 0.5f}};

TEST(PunchCurveTest, OneOutwardExtremeThenShrinkingSwingsBoundedByElasticity) {
    for (const PunchCase& c : CASES) {
        SCOPED_TRACE(testing::Message() << "vibrato " << c.vibrato << ", elasticity " << c.elasticity);
        EXPECT_EQ(PunchOffset(0, c.vibrato, c.elasticity), 0.0f);
        EXPECT_EQ(PunchOffset(1, c.vibrato, c.elasticity), 0.0f);
        // The duration is split into vibrato + 1 half-swings and the first peaks at its middle:
        // vibrato 5 gives 0.5 / 6, about 0.083.
        float firstPeak = 0.5f / float(c.vibrato + 1);
        EXPECT_FLOAT_EQ(PunchOffset(firstPeak, c.vibrato, c.elasticity), 1.0f);

        // Local extremes in time order: the first is +1, then the sides alternate.
        std::vector<float> extremes;
        float lo = 0, hi = 0;
        // a and b are the two samples before v, so each step can judge the middle one of three.
        float a = 0, b = PunchOffset(1e-5f, c.vibrato, c.elasticity);
        for (int i = 2; i <= 20000; ++i) {
            float v = PunchOffset(float(i) * 5e-5f, c.vibrato, c.elasticity);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            // One comparison is strict and the other is not, so a peak spread over two equal
            // samples is counted once. The 1e-4 threshold ignores ripples around zero.
            if ((b > a && b >= v && b > 1e-4f) || (b < a && b <= v && b < -1e-4f)) extremes.push_back(b);
            a = b;
            b = v;
        }
        EXPECT_LE(hi, 1.0f);
        EXPECT_GE(lo, -c.elasticity) << "the swings past the start are scaled by elasticity";
        ASSERT_FALSE(extremes.empty());
        EXPECT_NEAR(extremes.front(), 1.0f, 1e-4f);
        // Each side's swings shrink from one to the next.
        for (size_t i = 2; i < extremes.size(); ++i)
            EXPECT_LT(std::abs(extremes[i]), std::abs(extremes[i - 2])) << "swing " << i << " shrinks";
        // Outward swings: one per even half-swing; swings past the start only with elasticity.
        int outward = int(std::count_if(extremes.begin(), extremes.end(), [](float e) { return e > 0; }));
        int inward = int(extremes.size()) - outward;
        // Half-swings alternate starting outward: vibrato 5 has six of them, 3 outward and 3
        // inward, while vibrato 10 has 6 outward and 5 inward.
        EXPECT_EQ(outward, c.vibrato / 2 + 1);
        EXPECT_EQ(inward, c.elasticity > 0 ? (c.vibrato + 1) / 2 : 0);
    }
}

class PunchTweenTest : public test::TweenFixture {};

TEST_F(PunchTweenTest, PositionAndScalePunchesPeakAtStartPlusPunchAndEndExactlyAtStart) {
    const Vector3 start{1.3f, -0.7f, 2.1f};
    const Vector3 punch{0.45f, 0.2f, -0.3f};
    // The 0.07 step does not divide the time left after the first peak, so the last frame runs
    // past the end and must still restore the start.
    const float dts[] = {FRAME, 0.07f};
    for (const PunchCase& c : CASES) {
        for (bool scale : {false, true}) {
            for (float dt : dts) {
                SCOPED_TRACE(testing::Message() << "vibrato " << c.vibrato << ", elasticity " << c.elasticity
                                                << (scale ? ", scale" : ", position") << ", dt " << dt);
                Node* n = MakeNode("n");
                // Reads back whichever property this round punches, so the same checks serve
                // position and scale.
                auto read = [&] { return scale ? n->LocalScale() : n->LocalPosition(); };
                const float duration = 0.9f;
                TweenHandle h;
                if (scale) {
                    n->SetLocalScale(start);
                    h = Tweens::PunchLocalScale(n, punch, duration, c.vibrato, c.elasticity);
                } else {
                    n->SetLocalPosition(start);
                    h = Tweens::PunchLocalPosition(n, punch, duration, c.vibrato, c.elasticity);
                }
                // A first frame that lands on the first extreme.
                Step(1, duration * 0.5f / float(c.vibrato + 1));
                Vector3 peak = read();
                EXPECT_NEAR(peak.x, start.x + punch.x, 1e-5f);
                EXPECT_NEAR(peak.y, start.y + punch.y, 1e-5f);
                EXPECT_NEAR(peak.z, start.z + punch.z, 1e-5f);
                // The cap keeps a tween that never finishes from hanging the test; the completion
                // check then fails instead.
                int frames = 0;
                while (h.IsActive() && frames++ < 1000) Step(1, dt);
                EXPECT_TRUE(h.IsComplete());
                EXPECT_EQ(read(), start) << "back exactly where it started";
                Object::DestroyImmediate(n);
            }
        }
    }
}

TEST_F(PunchTweenTest, RotationPunchSwingsTheLocalAnglesAndRestoresTheExactRotation) {
    Node* parent = MakeNode("parent");
    // The turned parent separates local from world angles: the peak is 20 + 30 = 50 locally but 95
    // in the world.
    parent->SetLocalEulerAngles({0, 0, 45});
    Node* n = MakeNode("n", parent);
    n->SetLocalEulerAngles({0, 0, 20});
    const Quaternion before = n->LocalRotation();
    auto h = Tweens::PunchRotation(n, {0, 0, 30}, 1.0f, 0);
    // With vibrato 0 the only peak is at half the duration, here 0.5 s.
    Step(1, 0.5f);
    EXPECT_NEAR(n->LocalEulerAngles().z, 50.0f, 1e-3f);
    Step(1, 0.5f);
    EXPECT_TRUE(h.IsComplete());
    EXPECT_EQ(n->LocalRotation(), before);
}

}  // namespace
}  // namespace bs
