#include "platform/math.h"

#include <cmath>

namespace Platform::Math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const float length = glm::length(axis);
    if (length < Epsilon) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, axis / length);
}

Quaternion Euler(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(degrees.x * Deg2Rad, Right);
    const Quaternion qy = glm::angleAxis(degrees.y * Deg2Rad, Up);
    const Quaternion qz = glm::angleAxis(degrees.z * Deg2Rad, Forward);
    return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d < 0.f) d += 360.f;
    if (d >= 360.f) d -= 360.f;
    // -0 and tiny negatives from rounding read as 0.
    if (d > 360.f - 1e-4f) d = 0.f;
    return d;
}
}  // namespace

Vector3 ToEuler(const Quaternion& rotation) {
    // R = Ry * Rx * Rz; read the angles back off the matrix (column-major: m[col][row]).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float m12 = m[2][1];
    const float sx = glm::clamp(-m12, -1.f, 1.f);
    float x = std::asin(sx);
    float y = 0.f;
    float z = 0.f;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: Y and Z turn about the same axis; put it all in Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::length2(forward) < Epsilon * Epsilon) return Identity();
    const Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::length2(r) < Epsilon * Epsilon) {
        // Up and forward are parallel: pick any right that is perpendicular.
        r = glm::cross(std::abs(f.y) < 0.9f ? Up : Right, f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 basis;
    basis[0] = r;
    basis[1] = u;
    basis[2] = f;
    return glm::normalize(glm::quat_cast(basis));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    const float d = glm::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return 2.f * std::acos(d) * Rad2Deg;
}

}  // namespace Platform::Math
