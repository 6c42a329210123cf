/*
 * An affine transform whose default value is the identity.
 */
#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace bs {

// Column-major affine matrix: m[col][row].
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, const Quaternion& r, Vector3 s);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    // Ignores the translation, as directions and offsets need.
    Vector3 MultiplyVector(Vector3 v) const;
    // c is 0 to 3 and is not checked; 3 is the translation.
    Vector3 GetColumn3(int c) const { return {m[c][0], m[c][1], m[c][2]}; }
    Vector3 Translation() const { return GetColumn3(3); }
    Matrix4x4 InverseAffine() const;
};

}  // namespace bs
