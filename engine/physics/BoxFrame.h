#pragma once
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"

namespace bs {

// A node's world placement split for a 2D body: position and angle go to the body, the rest
// (scale, mirroring, shear left over once the rotation is taken out) shapes its boxes.
// In body space a local point p maps to (scaleX * p.x + shear * p.y, scaleY * p.y).
struct BoxFrame {
    float scaleX = 1;
    float shear = 0;
    float scaleY = 1;  // negative when the node is mirrored

    Vector2 Apply(Vector2 p) const { return {scaleX * p.x + shear * p.y, scaleY * p.y}; }
    // Equal up to float noise, so a spinning node does not rebuild its boxes every step.
    bool SameAs(const BoxFrame& o) const;
};

struct BodyPose {
    Vector2 position{};
    float angle = 0;  // radians, counter-clockwise
    BoxFrame frame{};
};

// Projects the node's world matrix onto the xy plane (the view direction of the orthographic camera).
BodyPose PoseFromMatrix(const Matrix4x4& m);

// A box of `size` centred on `offset`, in body space: four corners in order around it.
struct BodyBox {
    Vector2 center{};
    Vector2 halfX{};  // from the centre to the middle of the right edge
    Vector2 halfY{};  // from the centre to the middle of the top edge
    bool IsAxisAligned() const;
    // Too thin for the solver: edges shorter than `minHalfExtent` from the centre, or no area.
    bool IsDegenerate(float minHalfExtent) const;
};
BodyBox MakeBodyBox(const BoxFrame& frame, Vector2 size, Vector2 offset);

}  // namespace bs
