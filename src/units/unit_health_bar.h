#pragma once
// A unit's floating health bar: a friend or enemy fill, kept over the unit's head on the
// interface canvas through the gameplay and interface cameras. Hidden while there is no
// gameplay camera; gone as soon as its unit's body is.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/math.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace Ironvale {

class UnitHealthBar final : public Platform::Component {
public:
    IRONVALE_COMPONENT(UnitHealthBar, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    // `shift` is the world offset from the unit's position to the bar.
    void Init(Platform::Transform& bindTo, const Platform::Vector3& healthBarShift, bool isFriendly);
    // Both fills show curr / max.
    void SetHealth(float currHealth, float maxHealth);

    [[nodiscard]] Platform::UI::Canvas* BarCanvas() const { return _canvas.Get(); }
    [[nodiscard]] Platform::UI::Image* FillFriendly() const { return fillImageFriendly.Get(); }
    [[nodiscard]] Platform::UI::Image* FillEnemy() const { return fillImageEnemy.Get(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Place(const Platform::Vector3& world);

    Platform::Ref<Platform::UI::Image> fillImageFriendly;
    Platform::Ref<Platform::UI::Image> fillImageEnemy;
    Platform::Vector3 _healthBarShift{0.f, 1.4f, 0.f};
    Platform::Ref<Platform::Transform> _bindToTransform;
    Platform::Ref<Platform::UI::RectTransform> _recttr;
    Platform::Ref<Platform::UI::Canvas> _canvas;
    bool _bound = false;  // Init ran: from then on the bar lives only as long as its unit's body
};

}  // namespace Ironvale
