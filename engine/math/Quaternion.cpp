#include "engine/math/Quaternion.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace bs {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float h = degrees * DEG2RAD * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AngleAxis(xDeg, {1, 0, 0});
    Quaternion qy = AngleAxis(yDeg, {0, 1, 0});
    Quaternion qz = AngleAxis(zDeg, {0, 0, 1});
    return qy * qx * qz;
}

static float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0;  // keep 360 - epsilon from reading as a full turn
    return d;
}

Vector3 Quaternion::EulerAngles() const {
    // Rotation matrix of R = Ry * Rx * Rz; extract x from m21 (row 1, column 2).
    float m12 = 2 * (y * z - w * x);  // = -sin(x)
    float sx = Clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    if (std::fabs(sx) < 0.99999f) {
        ay = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        az = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    } else {  // gimbal lock: fold y into z
        ay = 0;
        az = std::atan2(-2 * (x * y - w * z), 1 - 2 * (y * y + z * z));
    }
    return {WrapDegrees(ax * RAD2DEG), WrapDegrees(ay * RAD2DEG), WrapDegrees(az * RAD2DEG)};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-8f) return {};
    return {x / l, y / l, z / l, w / l};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // From the relative rotation's vector and scalar parts: exact for small angles too, where an
    // arc cosine of a dot product close to 1 loses most of its digits.
    Quaternion r = a.Inverse() * b;
    float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(v, std::fabs(r.w)) * RAD2DEG;
}

}  // namespace bs
