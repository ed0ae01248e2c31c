#pragma once
// A camera: the lens (perspective or orthographic), where on the screen it draws, what it clears
// to and its order among cameras. Everything here is geometry, so projection, picking rays and
// canvas placement work headless; drawing through it is the renderer's job.
//
// Screen points are pixels from the bottom-left corner of the screen, with z the distance in
// front of the camera along its forward axis (world units). Viewport points are the same in
// 0..1 of the camera's own rectangle.

#include <cstdint>
#include <vector>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/geometry/ray.h"
#include "platform/math.h"

namespace Platform {

enum class CameraClearFlags : int32_t { SolidColor = 0, DepthOnly = 1, Nothing = 2 };

class Camera final : public Component {
public:
    IRONVALE_COMPONENT(Camera, Component)

    static void Reflect(Reflector& r);

    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
    [[nodiscard]] static Camera* Main();
    // Enabled cameras on active objects, in the order they were enabled.
    [[nodiscard]] static const std::vector<Camera*>& AllCameras();
    // The enabled cameras in drawing order: lower depth first, ties in enabling order.
    static void CamerasByDepth(std::vector<Camera*>& out);

    // ---- lens
    [[nodiscard]] bool Orthographic() const { return orthographic; }
    void SetOrthographic(bool value) { orthographic = value; }
    // Vertical field of view in degrees, inside (0, 180).
    [[nodiscard]] float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees);
    // Half the vertical size of the view in world units; positive.
    [[nodiscard]] float OrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float halfHeight);
    // World units in front of the camera; 0 < near < far.
    [[nodiscard]] float NearClipPlane() const { return nearClipPlane; }
    [[nodiscard]] float FarClipPlane() const { return farClipPlane; }
    void SetClipPlanes(float nearPlane, float farPlane);

    // ---- drawing order and clearing
    [[nodiscard]] float Depth() const { return depth; }
    void SetDepth(float value) { depth = value; }
    [[nodiscard]] CameraClearFlags ClearFlags() const { return clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags = flags; }
    [[nodiscard]] Color BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(const Color& color) { backgroundColor = color; }
    // Layers drawn (bit n for layer n).
    [[nodiscard]] uint32_t CullingMask() const { return cullingMask; }
    void SetCullingMask(uint32_t mask) { cullingMask = mask; }

    // ---- where on the screen: x, y, width, height in 0..1 of the screen
    [[nodiscard]] Vector4 ViewportRect() const { return viewportRect; }
    // Clamped into the screen; an empty rectangle is refused with an error line.
    void SetViewportRect(const Vector4& rect);
    // The same in pixels of the current screen size.
    [[nodiscard]] Vector4 PixelRect() const;
    [[nodiscard]] float PixelWidth() const { return PixelRect().z; }
    [[nodiscard]] float PixelHeight() const { return PixelRect().w; }
    // Width over height of the pixel rectangle.
    [[nodiscard]] float Aspect() const;

    // ---- matrices for the renderer (left-handed view space, GL clip space with z in -1..1)
    [[nodiscard]] Matrix4x4 WorldToCameraMatrix() const;
    [[nodiscard]] Matrix4x4 ProjectionMatrix() const;

    // ---- conversions
    // z of the result is the depth in front of the camera; negative behind it.
    [[nodiscard]] Vector3 WorldToScreenPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 WorldToViewportPoint(const Vector3& world) const;
    // The world point at depth `point.z` in front of the camera under the screen point.
    [[nodiscard]] Vector3 ScreenToWorldPoint(const Vector3& point) const;
    [[nodiscard]] Vector3 ViewportToWorldPoint(const Vector3& point) const;
    [[nodiscard]] Vector3 ScreenToViewportPoint(const Vector3& point) const;
    [[nodiscard]] Vector3 ViewportToScreenPoint(const Vector3& point) const;
    // From the near plane through the point, direction of unit length.
    [[nodiscard]] Ray ScreenPointToRay(const Vector2& point) const;
    [[nodiscard]] Ray ViewportPointToRay(const Vector2& point) const;
    // Whether a screen point falls inside this camera's pixel rectangle.
    [[nodiscard]] bool ContainsScreenPoint(const Vector2& point) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera-space point (x right, y up, z forward) of a viewport point at depth z.
    [[nodiscard]] Vector3 ViewportToCamera(const Vector3& viewport) const;

    bool orthographic = false;
    float fieldOfView = 60.f;
    float orthographicSize = 5.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float depth = 0.f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    uint32_t cullingMask = 0xFFFFFFFFu;
    Vector4 viewportRect{0.f, 0.f, 1.f, 1.f};

    bool _listed = false;
};

}  // namespace Platform

IRONVALE_ENUM_NAMES(Platform::CameraClearFlags, SolidColor, DepthOnly, Nothing)
