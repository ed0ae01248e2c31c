#pragma once
// Vector math for the whole game. World: Y up, +Z forward, +X right; angles in degrees unless a
// name says radians. Euler angles apply Z, then X, then Y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <ostream>

namespace Platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

namespace Math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;
inline constexpr float Epsilon = 1e-6f;

inline const Vector3 Forward{0.f, 0.f, 1.f};
inline const Vector3 Up{0.f, 1.f, 0.f};
inline const Vector3 Right{1.f, 0.f, 0.f};

[[nodiscard]] inline Quaternion Identity() { return Quaternion(1.f, 0.f, 0.f, 0.f); }

// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives identity).
[[nodiscard]] Quaternion AngleAxis(float degrees, const Vector3& axis);

// Rotation from Euler degrees, applied Z, then X, then Y.
[[nodiscard]] Quaternion Euler(const Vector3& degrees);
[[nodiscard]] inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }

// Euler degrees of a rotation, each in [0, 360).
[[nodiscard]] Vector3 ToEuler(const Quaternion& rotation);

// Rotation whose +Z looks along `forward` with +Y as close to `up` as possible;
// identity for a zero forward.
[[nodiscard]] Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up);

// Angle in degrees between two rotations.
[[nodiscard]] float Angle(const Quaternion& a, const Quaternion& b);

[[nodiscard]] inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
[[nodiscard]] inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
[[nodiscard]] inline bool Approximately(float a, float b, float tolerance = 1e-5f) {
    return glm::abs(a - b) <= tolerance;
}

// Vector helpers for any of the vector types above, so that code outside the engine layer never
// names the math library itself.
template <typename V>
[[nodiscard]] inline float Length(const V& v) { return glm::length(v); }
template <typename V>
[[nodiscard]] inline float LengthSquared(const V& v) { return glm::length2(v); }
template <typename V>
[[nodiscard]] inline float Distance(const V& a, const V& b) { return glm::distance(a, b); }
template <typename V>
[[nodiscard]] inline float Dot(const V& a, const V& b) { return glm::dot(a, b); }
// A zero vector has no direction: callers check the length first.
template <typename V>
[[nodiscard]] inline V Normalize(const V& v) { return glm::normalize(v); }
// `a` at t = 0, `b` at t = 1, unclamped.
template <typename V>
[[nodiscard]] inline V Mix(const V& a, const V& b, float t) { return glm::mix(a, b, t); }
// Per component.
template <typename V>
[[nodiscard]] inline V Min(const V& a, const V& b) { return glm::min(a, b); }
template <typename V>
[[nodiscard]] inline V Max(const V& a, const V& b) { return glm::max(a, b); }
template <typename V>
[[nodiscard]] inline V Abs(const V& v) { return glm::abs(v); }
[[nodiscard]] inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

}  // namespace Math
}  // namespace Platform

namespace glm {
// Readable vectors in test failures and log lines.
inline std::ostream& operator<<(std::ostream& out, const vec2& v) { return out << '(' << v.x << ", " << v.y << ')'; }
inline std::ostream& operator<<(std::ostream& out, const vec3& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
inline std::ostream& operator<<(std::ostream& out, const vec4& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}
inline std::ostream& operator<<(std::ostream& out, const quat& q) {
    return out << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
}  // namespace glm
