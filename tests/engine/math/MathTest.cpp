#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

namespace bs {
namespace {

TEST(AnimationCurveTest, HermiteBetweenKeysAndClampedOutside) {
    // 0 -> 1 over [0, 2] with flat tangents: a smoothstep, symmetric about the middle.
    AnimationCurve smooth({{0, 0, 0, 0}, {2, 1, 0, 0}});
    struct Case {
        float t, expected;
    };
    const Case smoothCases[] = {{-5, 0}, {0, 0}, {0.5f, 0.15625f}, {1, 0.5f}, {1.5f, 0.84375f}, {2, 1}, {9, 1}};
    for (const Case& c : smoothCases) EXPECT_NEAR(smooth.Evaluate(c.t), c.expected, 1e-6f) << c.t;

    // Tangents equal to the slope give the straight line.
    AnimationCurve line = AnimationCurve::Linear(-1, -3, 3, 5);
    for (float t : {-1.0f, 0.0f, 1.0f, 2.5f, 3.0f}) EXPECT_NEAR(line.Evaluate(t), 2 * t - 1, 1e-5f) << t;

    // A steep out-tangent overshoots inside the segment: tangents matter, not only the values.
    AnimationCurve overshoot({{0, 0, 0, 4}, {1, 1, 0, 0}});
    EXPECT_GT(overshoot.Evaluate(0.4f), 0.7f);

    // An infinite tangent holds the left value (a step).
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step({{0, 2, 0, inf}, {1, 7, inf, 0}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 2);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 7);
}

TEST(AnimationCurveTest, KeysAreSortedAndDegenerateCurvesAreSafe) {
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0) << "no keys: 0";
    EXPECT_FLOAT_EQ(AnimationCurve({{1, 4, 0, 0}}).Evaluate(-10), 4) << "one key: its value everywhere";
    AnimationCurve unsorted({{2, 1, 0, 0}, {0, 0, 0, 0}});
    EXPECT_FLOAT_EQ(unsorted.Keys().front().time, 0);
    EXPECT_NEAR(unsorted.Evaluate(1), 0.5f, 1e-6f);
    AnimationCurve same({{1, 3, 0, 0}, {1, 5, 0, 0}});
    EXPECT_TRUE(std::isfinite(same.Evaluate(1)));
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {0, 0, 45}, {0, 0, 270}, {30, 0, 0}, {0, 60, 0}, {10, 20, 30}, {350, 40, 200}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.01f) << e.x << " " << e.y << " " << e.z;
    }
    // A z rotation turns x towards y (counter-clockwise).
    Vector3 v = Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0};
    EXPECT_NEAR(v.x, 0, 1e-6f);
    EXPECT_NEAR(v.y, 1, 1e-6f);
    EXPECT_NEAR(Quaternion::Euler(0, 0, 90).EulerAngles().z, 90, 1e-3f);
}

TEST(MatrixTest, AffineInverseUndoesTheTransformEvenWithAFlattenedAxis) {
    Matrix4x4 m = Matrix4x4::TRS({3, -2, 1}, Quaternion::Euler(0, 0, 30), {2, 0.5f, 1});
    Vector3 p{1.5f, -4, 2};
    Vector3 back = m.InverseAffine().MultiplyPoint(m.MultiplyPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);
    // z scale 0 (a panel flattened by a scale effect): x and y still invert.
    Matrix4x4 flat = Matrix4x4::TRS({5, 5, 0}, Quaternion::Euler(0, 0, 10), {0.5f, 0.75f, 0});
    Vector3 q{2, -3, 0};
    Vector3 q2 = flat.InverseAffine().MultiplyPoint(flat.MultiplyPoint(q));
    EXPECT_NEAR(q2.x, q.x, 1e-4f);
    EXPECT_NEAR(q2.y, q.y, 1e-4f);
}

}  // namespace
}  // namespace bs
