#include "platform/ui/graphic_raycaster.h"

#include <cmath>
#include <tuple>

#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_transform.h"

namespace Platform::UI {

namespace {
// Larger is nearer the viewer.
struct Order {
    int32_t Layer = -1;  // 1 overlays, 0 through a camera
    float CameraDepth = 0.f;
    int32_t SortingOrder = 0;
    float Nearness = 0.f;
    int32_t CanvasIndex = 0;  // enabling order: of two equal canvases the later one is drawn over
    int32_t DrawIndex = 0;
    [[nodiscard]] auto Tie() const {
        return std::tie(Layer, CameraDepth, SortingOrder, Nearness, CanvasIndex, DrawIndex);
    }
    friend bool operator<(const Order& a, const Order& b) { return a.Tie() < b.Tie(); }
};

// Distance along the ray to the plane of `t`'s rectangle; false when the ray runs along it.
bool PlaneDistance(const Ray& ray, const Transform& t, float& distance) {
    const Vector3 normal = t.Rotation() * Math::Forward;
    const float facing = glm::dot(normal, ray.Direction);
    if (std::abs(facing) < 1e-6f) return false;
    distance = glm::dot(t.Position() - ray.Origin, normal) / facing;
    return true;
}

// Where the ray meets the rectangle's plane, as a point of its LocalRect; false when it runs along
// the plane. Works from the world corners, so no matrix is inverted per graphic.
bool HitRectangle(const Ray& ray, const Transform& t, const Rect& rect, float& distance, Vector2& local) {
    const Matrix4x4& toWorld = t.LocalToWorldMatrix();
    const Vector3 origin = toWorld * glm::vec4(rect.Min.x, rect.Min.y, 0.f, 1.f);
    const Vector3 across = Vector3(toWorld * glm::vec4(rect.Size.x, 0.f, 0.f, 0.f));
    const Vector3 up = Vector3(toWorld * glm::vec4(0.f, rect.Size.y, 0.f, 0.f));
    const float acrossLength2 = glm::dot(across, across);
    const float upLength2 = glm::dot(up, up);
    if (acrossLength2 <= 0.f || upLength2 <= 0.f) return false;
    const Vector3 normal = glm::cross(across, up);
    const float facing = glm::dot(normal, ray.Direction);
    if (std::abs(facing) < 1e-9f * std::sqrt(acrossLength2 * upLength2)) return false;
    distance = glm::dot(origin - ray.Origin, normal) / facing;
    const Vector3 offset = ray.GetPoint(distance) - origin;
    local = rect.Min + Vector2(glm::dot(offset, across) / acrossLength2 * rect.Size.x,
                               glm::dot(offset, up) / upLength2 * rect.Size.y);
    return true;
}
}  // namespace

bool GraphicRaycaster::Raycast(const Vector2& screenPoint, InterfaceHit& hit) {
    const LayoutPass remember;
    bool found = false;
    Order best;
    int32_t canvasIndex = 0;
    for (Canvas* canvas : Canvas::AllCanvases()) {
        ++canvasIndex;
        if (!canvas->IsRootCanvas()) continue;
        const bool overlay = canvas->DrawsAsOverlay();
        const Camera* camera = canvas->EventCamera();
        if (!overlay && (camera == nullptr || !camera->ContainsScreenPoint(screenPoint))) continue;
        // Overlay canvases live in screen pixels: a ray straight into the screen.
        const Ray ray = overlay ? Ray{{screenPoint.x, screenPoint.y, -1e5f}, Math::Forward}
                                : camera->ScreenPointToRay(screenPoint);
        Order order;
        order.Layer = overlay ? 1 : 0;
        order.CameraDepth = overlay ? 0.f : camera->Depth();
        order.SortingOrder = canvas->SortingOrder();
        order.CanvasIndex = canvasIndex;
        if (float toCanvas = 0.f; !overlay && PlaneDistance(ray, canvas->GetTransform(), toCanvas)) order.Nearness = -toCanvas;

        int32_t drawIndex = 0;
        canvas->VisitGraphics([&](Graphic& graphic, const CanvasGroup::Effect& effect) {
            ++drawIndex;
            if (!graphic.RaycastTarget() || !effect.BlocksRaycasts) return;
            const RectTransform* rect = graphic.GetRectTransform();
            if (rect == nullptr) return;
            float distance = 0.f;
            Vector2 local{0.f};
            if (!HitRectangle(ray, graphic.GetTransform(), rect->LocalRect(), distance, local)) return;
            if (!overlay && (distance < 0.f || distance > camera->FarClipPlane())) return;
            if (!graphic.HitsLocalPoint(local)) return;
            const Vector3 point = ray.GetPoint(distance);
            order.DrawIndex = drawIndex;
            if (found && order < best) return;
            found = true;
            best = order;
            hit.Target = &graphic;
            hit.RootCanvas = canvas;
            hit.WorldPosition = overlay ? Vector3(screenPoint, point.z) : point;
            hit.Distance = overlay ? 0.f : distance;
        });
    }
    return found;
}

}  // namespace Platform::UI

