/*
 * Keeps a per-thread list of enabled cameras and does the projection arithmetic for each one.
 * OnEnable and OnDisable edit the list; Main, AllCameras and CamerasByDepth read it. Conversions
 * chain through viewport space: world to viewport to screen one way, screen to viewport to camera
 * space to world the other, and picking rays reuse the second chain. The pixel rectangle is worked
 * out from the current screen size on each call, so a resize needs no refresh here.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"

IRONVALE_REGISTER_COMPONENT(Platform::Camera)

namespace Platform {

namespace {
// Holds raw pointers it does not own, so a camera must leave before its memory goes. Each thread
// has its own list.
std::vector<Camera*>& Registry() {
    thread_local std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

void Camera::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("orthographic", &Camera::orthographic);
    r.Field("fieldOfView", &Camera::fieldOfView);
    r.Field("orthographicSize", &Camera::orthographicSize);
    r.Field("nearClipPlane", &Camera::nearClipPlane);
    r.Field("farClipPlane", &Camera::farClipPlane);
    r.Field("depth", &Camera::depth);
    r.Field("clearFlags", &Camera::clearFlags);
    r.Field("backgroundColor", &Camera::backgroundColor);
    r.Field("cullingMask", &Camera::cullingMask);
    r.Field("viewportRect", &Camera::viewportRect);
}

// A clone is a new camera: it joins the list when it is enabled, not because the original is in it.
Camera::Camera(const Camera& other)
    : Component(other),
      orthographic(other.orthographic),
      fieldOfView(other.fieldOfView),
      orthographicSize(other.orthographicSize),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      depth(other.depth),
      clearFlags(other.clearFlags),
      backgroundColor(other.backgroundColor),
      cullingMask(other.cullingMask),
      viewportRect(other.viewportRect) {}

Camera::~Camera() {
    // Covers a camera destroyed while still listed; otherwise the list would keep a dangling
    // pointer.
    if (_listed) std::erase(Registry(), this);
}

Camera* Camera::Main() {
    for (Camera* camera : Registry())
        if (camera->CompareTag("MainCamera")) return camera;
    return nullptr;
}

const std::vector<Camera*>& Camera::AllCameras() { return Registry(); }

void Camera::CamerasByDepth(std::vector<Camera*>& out) {
    // Sorts a copy, because Main depends on the list staying in enabling order. The stable sort
    // puts depths 0, 1, 0 in the order first, third, second.
    out.assign(Registry().begin(), Registry().end());
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void Camera::OnEnable() {
    // _listed stops a repeated call from adding the camera twice. Disabling and enabling again
    // moves it to the end, which can change what Main returns.
    if (!_listed) Registry().push_back(this);
    _listed = true;
}

void Camera::OnDisable() {
    if (_listed) std::erase(Registry(), this);
    _listed = false;
}

// ---------------------------------------------------------------- lens

void Camera::SetFieldOfView(float degrees) {
    // The negated range test also refuses NaN, which fails every comparison. A refusal keeps the
    // old angle.
    if (!(degrees > 0.f && degrees < 180.f)) {
        Log::Error(Format("Camera '{0}': field of view |{1}| refused, it must be inside (0, 180)", Name(), degrees));
        return;
    }
    fieldOfView = degrees;
}

void Camera::SetOrthographicSize(float halfHeight) {
    if (!(halfHeight > 0.f)) {
        Log::Error(Format("Camera '{0}': orthographic size |{1}| refused, it must be positive", Name(), halfHeight));
        return;
    }
    orthographicSize = halfHeight;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // The planes are set together, since each is valid only relative to the other. A positive near
    // plane also gives perspective rays a direction.
    if (!(nearPlane > 0.f && farPlane > nearPlane)) {
        Log::Error(Format("Camera '{0}': clip planes |{1}|..|{2}| refused, they need 0 < near < far", Name(), nearPlane,
                          farPlane));
        return;
    }
    nearClipPlane = nearPlane;
    farClipPlane = farPlane;
}

void Camera::SetViewportRect(const Vector4& rect) {
    const float x = Math::Clamp01(rect.x);
    const float y = Math::Clamp01(rect.y);
    // Width is cut to what remains right of x: x 0.75 with width 0.5 gives 0.25. A negative x
    // moves to 0 without shortening the width, so -0.25 with 0.5 becomes 0 with 0.5.
    const float w = std::min(rect.z, 1.f - x);
    const float h = std::min(rect.w, 1.f - y);
    if (!(w > 0.f && h > 0.f)) {
        Log::Error(Format("Camera '{0}': viewport rectangle |{1}| refused, it covers no pixels", Name(), rect));
        return;
    }
    viewportRect = {x, y, w, h};
}

// ---------------------------------------------------------------- screen geometry

Vector4 Camera::PixelRect() const {
    const Vector2 screen = Screen::Size();
    return {viewportRect.x * screen.x, viewportRect.y * screen.y, viewportRect.z * screen.x, viewportRect.w * screen.y};
}

float Camera::Aspect() const {
    const Vector4 pixels = PixelRect();
    // A rectangle of zero height yields 1 instead of a division by zero.
    return pixels.w > 0.f ? pixels.z / pixels.w : 1.f;
}

bool Camera::ContainsScreenPoint(const Vector2& point) const {
    const Vector4 r = PixelRect();
    return point.x >= r.x && point.x <= r.x + r.z && point.y >= r.y && point.y <= r.y + r.w;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // Scale of the camera's object never stretches the view.
    const Matrix4x4 cameraToWorld = glm::translate(Matrix4x4(1.f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(cameraToWorld);
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic) {
        const float h = orthographicSize;
        const float w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * Math::Deg2Rad, aspect, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = GetTransform();
    // Undoes position and rotation but not scale, matching WorldToCameraMatrix, so v.z is a
    // distance in world units.
    const Vector3 v = glm::inverse(t.Rotation()) * (world - t.Position());
    const float aspect = Aspect();
    Vector2 ndc;
    if (orthographic) {
        ndc = {v.x / (orthographicSize * aspect), v.y / orthographicSize};
    } else {
        const float tanHalf = std::tan(fieldOfView * 0.5f * Math::Deg2Rad);
        // A point in the camera's own plane has no projection; keep it finite.
        const float z = std::abs(v.z) < Math::Epsilon ? (v.z < 0.f ? -Math::Epsilon : Math::Epsilon) : v.z;
        ndc = {v.x / (z * tanHalf * aspect), v.y / (z * tanHalf)};
    }
    // Maps -1..1 to 0..1. The returned depth is v.z itself, not the nudged divisor, so points
    // behind the camera stay negative.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToCamera(const Vector3& viewport) const {
    const Vector2 ndc{viewport.x * 2.f - 1.f, viewport.y * 2.f - 1.f};
    const float aspect = Aspect();
    // Orthographic x and y ignore depth; in perspective they grow with it. At 90 degrees, aspect 1
    // and depth 10, viewport x 1 gives ndc 1 and camera x 10.
    if (orthographic) return {ndc.x * orthographicSize * aspect, ndc.y * orthographicSize, viewport.z};
    const float tanHalf = std::tan(fieldOfView * 0.5f * Math::Deg2Rad);
    return {ndc.x * tanHalf * aspect * viewport.z, ndc.y * tanHalf * viewport.z, viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& point) const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * ViewportToCamera(point);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& point) const { return ViewportToWorldPoint(ScreenToViewportPoint(point)); }

Vector3 Camera::ScreenToViewportPoint(const Vector3& point) const {
    const Vector4 r = PixelRect();
    return {r.z > 0.f ? (point.x - r.x) / r.z : 0.f, r.w > 0.f ? (point.y - r.y) / r.w : 0.f, point.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& point) const {
    const Vector4 r = PixelRect();
    return {r.x + point.x * r.z, r.y + point.y * r.w, point.z};
}

Ray Camera::ViewportPointToRay(const Vector2& point) const {
    const Transform& t = GetTransform();
    const Vector3 onNear = ViewportToWorldPoint({point.x, point.y, nearClipPlane});
    // Orthographic rays are parallel to the forward axis, while perspective rays fan out from the
    // camera position through the near-plane point.
    if (orthographic) return {onNear, glm::normalize(t.Forward())};
    return {onNear, glm::normalize(onNear - t.Position())};
}

Ray Camera::ScreenPointToRay(const Vector2& point) const {
    // The 0 depth is a filler: only x and y are passed on, and ViewportPointToRay takes its depth
    // from the near plane.
    const Vector3 viewport = ScreenToViewportPoint({point.x, point.y, 0.f});
    return ViewportPointToRay({viewport.x, viewport.y});
}

}  // namespace Platform
