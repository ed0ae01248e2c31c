#include "units/unit_health_bar.h"

#include "platform/core/game_object.h"
#include "platform/math.h"
#include "platform/render/camera.h"
#include "screen/abstract_camera.h"

namespace Ironvale {

using Platform::UI::Canvas;
using Platform::UI::RenderMode;

void UnitHealthBar::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("fillImageFriendly", &UnitHealthBar::fillImageFriendly);
    r.Field("fillImageEnemy", &UnitHealthBar::fillImageEnemy);
    r.Field("_healthBarShift", &UnitHealthBar::_healthBarShift);
}

void UnitHealthBar::Awake() {
    _canvas = GetComponentInParent<Canvas>();
    _recttr = GetComponent<Platform::UI::RectTransform>();
    // Content cannot name an image's kind (its "type" is the component's), so the fills are made
    // filled images here.
    for (auto* image : {fillImageFriendly.Get(), fillImageEnemy.Get()})
        if (image != nullptr) image->SetType(Platform::UI::ImageType::Filled);
}

void UnitHealthBar::Init(Platform::Transform& bindTo, const Platform::Vector3& healthBarShift, bool isFriendly) {
    _bindToTransform = &bindTo;
    _healthBarShift = healthBarShift;
    _bound = true;
    if (auto* image = fillImageFriendly.Get()) image->GetGameObject().SetActive(isFriendly);
    if (auto* image = fillImageEnemy.Get()) image->GetGameObject().SetActive(!isFriendly);
    if (_canvas.IsNull()) _canvas = GetComponentInParent<Canvas>();
    // Until the first placement, so it never flashes where the template left it.
    if (auto* canvas = _canvas.Get()) canvas->SetEnabled(false);
}

void UnitHealthBar::SetHealth(float currHealth, float maxHealth) {
    // A unit without health to lose shows an empty bar rather than a broken one.
    const float fill = maxHealth > 0.f ? currHealth / maxHealth : 0.f;
    if (auto* image = fillImageFriendly.Get()) image->SetFillAmount(fill);
    if (auto* image = fillImageEnemy.Get()) image->SetFillAmount(fill);
}

void UnitHealthBar::LateUpdate() {
    // A round can run without the panel being cleared (a hit before the first path): the registry
    // destroys the bodies then, so a bar whose body is gone goes with it.
    if (_bound && _bindToTransform.IsNull()) {
        Destroy(&GetGameObject());
        return;
    }
    Canvas* canvas = _canvas.Get();
    if (canvas == nullptr) return;
    const Miscellaneous::GameplayCamera* gameplay = Miscellaneous::GameplayCamera::Instance();
    const Platform::Camera* camera = gameplay != nullptr ? gameplay->Camera() : nullptr;
    if (camera == nullptr) {
        canvas->SetEnabled(false);
        return;
    }
    canvas->SetEnabled(true);
    const Platform::Transform* target = _bindToTransform.Get();
    if (target == nullptr) return;
    const Platform::Vector3 screen = camera->WorldToScreenPoint(target->Position() + _healthBarShift);

    if (canvas->DrawsAsOverlay()) {
        Place({screen.x, screen.y, canvas->RootCanvas().GetTransform().Position().z});
    } else if (canvas->GetRenderMode() == RenderMode::ScreenSpaceCamera) {
        const Miscellaneous::UICamera* uiService = Miscellaneous::UICamera::Instance();
        const Platform::Camera* ui = uiService != nullptr ? uiService->Camera() : nullptr;
        if (ui == nullptr) ui = canvas->WorldCamera();
        if (ui == nullptr) return;
        const float distance =
            Platform::Math::Distance(canvas->RootCanvas().GetTransform().Position(), ui->GetTransform().Position());
        Place(ui->ScreenToWorldPoint({screen.x, screen.y, distance}));
    }
    // World canvases keep the bar where it is.
}

void UnitHealthBar::Place(const Platform::Vector3& world) {
    Platform::Transform& t = GetTransform();
    Platform::UI::RectTransform* rect = _recttr.Get();
    if (rect == nullptr || rect->ParentRect() == nullptr) {
        t.SetPosition(world);
        return;
    }
    // The rectangle owns x and y of the local position: move its anchored position by as much,
    // so the next layout pass keeps the bar where we put it.
    const Platform::Vector3 before = t.LocalPosition();
    t.SetPosition(world);
    const Platform::Vector3 after = t.LocalPosition();
    rect->SetAnchoredPosition(rect->AnchoredPosition() + Platform::Vector2(after.x - before.x, after.y - before.y));
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::UnitHealthBar)
