/*
 * Sizes and places root canvases for the screen or a camera, then lays out the tree under each.
 * Enabling a canvas enters it in a per-thread registry, and disabling or destroying it takes it
 * out. UpdateCanvases picks the roots from that registry and runs UpdateLayout on them. Nested
 * canvases take mode, camera and scale from the outermost enabled canvas, so those queries go
 * through RootCanvas first.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/component_kind.h"
#include "platform/ui/rect_transform.h"

IRONVALE_REGISTER_COMPONENT(Platform::UI::Canvas)

namespace Platform::UI {

namespace {
std::vector<Canvas*>& Registry() {
    thread_local std::vector<Canvas*> canvases;
    return canvases;
}

bool Usable(const Camera* camera) { return camera != nullptr && camera->IsActiveAndEnabled(); }

void PlaceIfMoved(Transform& t, const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    if (t.Position() != position || t.Rotation() != rotation) t.SetPositionAndRotation(position, rotation);
    if (t.LocalScale() != scale) t.SetLocalScale(scale);
}
}  // namespace

void Canvas::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("renderMode", &Canvas::renderMode);
    r.Field("worldCamera", &Canvas::worldCamera);
    r.Field("planeDistance", &Canvas::planeDistance);
    r.Field("sortingOrder", &Canvas::sortingOrder);
}

Canvas::~Canvas() {
    // A canvas destroyed while still listed would leave a dangling pointer for the next
    // UpdateCanvases.
    if (_listed.Value) std::erase(Registry(), this);
}

const std::vector<Canvas*>& Canvas::AllCanvases() { return Registry(); }

void Canvas::Awake() {
    if (GetComponent<RectTransform>() == nullptr) GetGameObject().AddComponent<RectTransform>();
    // Written as a negated > so that NaN is caught too, which <= 0 would let through. The field is
    // reflected, so a value can arrive without passing SetPlaneDistance.
    if (!(planeDistance > 0.f)) {
        Log::Error(Format("Canvas '{0}': plane distance |{1}| is not positive, 100 used", Name(), planeDistance));
        planeDistance = 100.f;
    }
}

void Canvas::OnEnable() {
    if (!_listed.Value) Registry().push_back(this);
    _listed.Value = true;
    if (IsRootCanvas()) UpdateLayout();
}

void Canvas::OnDisable() {
    if (_listed.Value) std::erase(Registry(), this);
    _listed.Value = false;
}

void Canvas::SetPlaneDistance(float distance) {
    if (!(distance > 0.f)) {
        Log::Error(Format("Canvas '{0}': plane distance |{1}| refused, it must be positive", Name(), distance));
        return;
    }
    planeDistance = distance;
}

// A switched-off outer canvas does not count, so a canvas whose outer ones are all disabled is its
// own root.
bool Canvas::IsRootCanvas() const {
    for (const GameObject* go = GetGameObject().Parent(); go != nullptr; go = go->Parent())
        if (const auto* outer = Detail::FindKind<Canvas>(*go, Detail::KindCanvas); outer != nullptr && outer->IsActiveAndEnabled())
            return false;
    return true;
}

// The walk does not stop at the first match, so the last one found is the outermost. With A over B
// over C, C gets A, or B while A is disabled.
const Canvas& Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (const GameObject* go = GetGameObject().Parent(); go != nullptr; go = go->Parent())
        if (const auto* outer = Detail::FindKind<Canvas>(*go, Detail::KindCanvas); outer != nullptr && outer->IsActiveAndEnabled())
            root = outer;
    return *root;
}

Canvas& Canvas::RootCanvas() { return const_cast<Canvas&>(std::as_const(*this).RootCanvas()); }

RenderMode Canvas::GetRenderMode() const { return RootCanvas().renderMode; }

Camera* Canvas::WorldCamera() const { return RootCanvas().worldCamera.Get(); }

bool Canvas::DrawsAsOverlay() const {
    const Canvas& root = RootCanvas();
    return root.renderMode == RenderMode::ScreenSpaceOverlay ||
           (root.renderMode == RenderMode::ScreenSpaceCamera && !Usable(root.worldCamera.Get()));
}

Camera* Canvas::EventCamera() const {
    const Canvas& root = RootCanvas();
    // Past this test a camera canvas is known to have a usable camera. Only a world canvas can
    // still lack one, and it falls back to the main camera.
    if (DrawsAsOverlay()) return nullptr;
    Camera* camera = root.worldCamera.Get();
    if (root.renderMode == RenderMode::WorldSpace && !Usable(camera)) return Camera::Main();
    return Usable(camera) ? camera : nullptr;
}

float Canvas::ScaleFactor() const {
    const Canvas& root = RootCanvas();
    if (root.renderMode == RenderMode::WorldSpace) return 1.f;
    const auto* scaler = root.GetComponent<CanvasScaler>();
    if (scaler == nullptr || !scaler->IsActiveAndEnabled()) return 1.f;
    Vector2 pixels = Screen::Size();
    // World canvases have returned above, so not being an overlay means a usable worldCamera, and
    // the dereference holds. The scaler then gets that camera's width and height in place of the
    // screen's.
    if (!DrawsAsOverlay()) {
        const Vector4 r = root.worldCamera->PixelRect();
        pixels = {r.z, r.w};
    }
    const float s = scaler->ScaleFactorFor(pixels);
    // UpdateLayout divides by this value, so a zero, negative or non-finite factor becomes 1.
    return s > 0.f && std::isfinite(s) ? s : 1.f;
}

void Canvas::UpdateLayout() {
    if (!IsRootCanvas()) return;
    auto* rect = Detail::FindKind<RectTransform>(GetGameObject(), Detail::KindRect);
    if (rect == nullptr) return;
    Transform& t = GetTransform();
    const float s = ScaleFactor();
    if (DrawsAsOverlay()) {
        // Canvas units are screen pixels divided by the scale; its centre is the screen's centre.
        const Vector2 screen = Screen::Size();
        // A 1920 x 1080 screen at scale 2 gives a canvas of 960 x 540 units, placed at (960, 540)
        // and scaled by 2 to cover every pixel.
        rect->SetCanvasSize(screen / s);
        PlaceIfMoved(t, {screen.x * 0.5f, screen.y * 0.5f, 0.f}, Math::Identity(), Vector3(s));
    } else if (renderMode == RenderMode::ScreenSpaceCamera) {
        // Facing the camera at planeDistance, one canvas pixel exactly one pixel of that camera.
        const Camera& camera = *worldCamera.Get();
        const Vector4 pixels = camera.PixelRect();
        const Vector3 center{pixels.x + pixels.z * 0.5f, pixels.y + pixels.w * 0.5f, planeDistance};
        // The height of the view in world units at planeDistance. Orthographic size 5 gives 10, so
        // on 1000 pixels one pixel is 0.01. At scale 2 the canvas is 500 units high at 0.02 each,
        // which fills the 10 again.
        const float viewHeight = camera.Orthographic()
                                     ? 2.f * camera.OrthographicSize()
                                     : 2.f * planeDistance * std::tan(camera.FieldOfView() * 0.5f * Math::Deg2Rad);
        const float worldPerPixel = pixels.w > 0.f ? viewHeight / pixels.w : 1.f;
        rect->SetCanvasSize(Vector2(pixels.z, pixels.w) / s);
        PlaceIfMoved(t, camera.ScreenToWorldPoint(center), camera.GetTransform().Rotation(), Vector3(worldPerPixel * s));
    }
    // Comes after the sizing, because the tree is laid out from the canvas size. A world canvas
    // skips both branches and still gets its tree laid out.
    rect->ApplyLayout();
}

void Canvas::UpdateCanvases() {
    // Placing never enables or disables anything, but walk a copy in case a callback does.
    thread_local std::vector<Canvas*> roots;
    // The list keeps its capacity between calls, and clearing it drops pointers from the last
    // pass, whose canvases may be gone.
    roots.clear();
    for (Canvas* canvas : Registry())
        if (canvas->IsRootCanvas()) roots.push_back(canvas);
    for (Canvas* canvas : roots) canvas->UpdateLayout();
}

}  // namespace Platform::UI
