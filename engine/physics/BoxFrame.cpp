/*
 * Splits a world matrix into a rigid pose and a leftover frame, then uses that frame to turn a
 * size and offset into a body-space parallelogram. The physics world compares frames to decide on
 * rebuilds and tests the box before making a shape.
 */
#include "engine/physics/BoxFrame.h"

#include <algorithm>
#include <cmath>

namespace bs {

namespace {
bool Near(float a, float b) {
    // The tolerance is relative above 1 and absolute below: 200 and 200.001 match (limit 0.002), 0
    // and 0.001 do not.
    float scale = std::max({1.0f, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= 1e-5f * scale;
}
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

bool BoxFrame::SameAs(const BoxFrame& o) const {
    return Near(scaleX, o.scaleX) && Near(shear, o.shear) && Near(scaleY, o.scaleY);
}

BodyPose PoseFromMatrix(const Matrix4x4& m) {
    Vector2 ax{m.m[0][0], m.m[0][1]};
    Vector2 ay{m.m[1][0], m.m[1][1]};
    BodyPose pose;
    pose.position = {m.m[3][0], m.m[3][1]};
    // The x axis gives the angle; a node squashed to nothing along x still turns with its y axis.
    if (ax.SqrLength() > 1e-20f)
        pose.angle = std::atan2(ax.y, ax.x);
    else if (ay.SqrLength() > 1e-20f)
        pose.angle = std::atan2(-ay.x, ay.y);
    // Turns both axes back by the angle. With ax = (0, 2) and ay = (-3, 0) the angle is 90
    // degrees, giving scaleX 2, shear 0, scaleY 3. Mirroring lands in scaleY: ax = (-2, 0), ay =
    // (0, 3) gives 180 degrees, 2 and -3.
    float c = std::cos(pose.angle), s = std::sin(pose.angle);
    pose.frame.scaleX = c * ax.x + s * ax.y;
    pose.frame.shear = c * ay.x + s * ay.y;
    pose.frame.scaleY = -s * ay.x + c * ay.y;
    return pose;
}

BodyBox MakeBodyBox(const BoxFrame& frame, Vector2 size, Vector2 offset) {
    BodyBox box;
    box.center = frame.Apply(offset);
    box.halfX = frame.Apply({std::fabs(size.x) * 0.5f, 0});
    box.halfY = frame.Apply({0, std::fabs(size.y) * 0.5f});
    return box;
}

bool BodyBox::IsAxisAligned() const {
    float lx = halfX.Length(), ly = halfY.Length();
    // Apply leaves halfX.y at 0, so for its boxes shear decides this.
    return std::fabs(halfX.y) <= 1e-6f * lx && std::fabs(halfY.x) <= 1e-6f * ly;
}

bool BodyBox::IsDegenerate(float minHalfExtent) const {
    if (halfX.Length() < minHalfExtent || halfY.Length() < minHalfExtent) return true;
    // A parallelogram sheared flat has long edges but no area.
    return std::fabs(Cross(halfX, halfY)) < minHalfExtent * minHalfExtent;
}

}  // namespace bs
