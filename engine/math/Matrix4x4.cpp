/*
 * Builds, combines and inverts affine transforms. Columns 0 to 2 hold the transformed axes and
 * column 3 the translation, which MultiplyPoint adds and MultiplyVector leaves out. In a * b, b
 * acts first. The point, vector and inverse methods take the bottom row to be 0, 0, 0, 1 and never
 * read it.
 */
#include "engine/math/Matrix4x4.h"

namespace bs {

Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& r, Vector3 s) {
    Matrix4x4 out;
    // Each column is a unit axis scaled and then rotated, so the scale acts along the local axes.
    Vector3 cx = r * Vector3{s.x, 0, 0};
    Vector3 cy = r * Vector3{0, s.y, 0};
    Vector3 cz = r * Vector3{0, 0, s.z};
    out.m[0][0] = cx.x; out.m[0][1] = cx.y; out.m[0][2] = cx.z; out.m[0][3] = 0;
    out.m[1][0] = cy.x; out.m[1][1] = cy.y; out.m[1][2] = cy.z; out.m[1][3] = 0;
    out.m[2][0] = cz.x; out.m[2][1] = cz.y; out.m[2][2] = cz.z; out.m[2][3] = 0;
    out.m[3][0] = t.x; out.m[3][1] = t.y; out.m[3][2] = t.z; out.m[3][3] = 1;
    return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::InverseAffine() const {
    // A flattened axis (scale 0 on it, as a panel squashed to z = 0) has no inverse: stand in a
    // unit axis orthogonal to the other two, so the other axes still invert.
    Vector3 cx = GetColumn3(0), cy = GetColumn3(1), cz = GetColumn3(2);
    // Compared with squared lengths, so an axis counts as flat below a length of 1e-6.
    const float EPS = 1e-12f;
    if (cz.SqrLength() < EPS && cx.SqrLength() >= EPS && cy.SqrLength() >= EPS) {
        Matrix4x4 fixed = *this;
        Vector3 n = Vector3::Cross(cx, cy).Normalized();
        fixed.m[2][0] = n.x; fixed.m[2][1] = n.y; fixed.m[2][2] = n.z;
        return fixed.InverseAffine();
    }
    // Inverse of the upper 3x3 by cofactors, then the translation.
    float a = m[0][0], b = m[1][0], c = m[2][0];
    float d = m[0][1], e = m[1][1], f = m[2][1];
    float g = m[0][2], h = m[1][2], i = m[2][2];
    // Cofactors of the first row. B already carries its minus sign, so the determinant is a plain
    // sum.
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    Matrix4x4 r;
    // The result is all zeros, m[3][3] included, so it sends finite points to the origin.
    if (det == 0) {
        for (auto& col : r.m)
            for (float& v : col) v = 0;
        return r;
    }
    float inv = 1.0f / det;
    float n[3][3] = {{A * inv, -(b * i - c * h) * inv, (b * f - c * e) * inv},
                     {B * inv, (a * i - c * g) * inv, -(a * f - c * d) * inv},
                     {C * inv, -(a * h - b * g) * inv, (a * e - b * d) * inv}};
    // n is row-major [row][col]
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) r.m[col][row] = n[row][col];
    // Undoing p * L + t needs -(inverse L) * t, so the 3x3 part must be filled first. With scale 2
    // and translation 6 on x, the inverse has scale 0.5 and translation -3.
    Vector3 t = Translation();
    Vector3 it = r.MultiplyVector(t);
    r.m[3][0] = -it.x; r.m[3][1] = -it.y; r.m[3][2] = -it.z; r.m[3][3] = 1;
    r.m[0][3] = r.m[1][3] = r.m[2][3] = 0;
    return r;
}

}  // namespace bs
