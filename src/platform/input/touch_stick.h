#pragma once
// An on-screen stick: a finger that comes down inside the stick's area holds it, and the stick's
// value is where that finger is relative to the stick's centre, as a vector of length at most 1.
// With a floating stick the centre is where the finger came down. The mouse holds it too when
// no finger drives the mouse.

#include <cstdint>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/math.h"

namespace Platform::Input {

class TouchStick final : public Component {
public:
    IRONVALE_COMPONENT(TouchStick, Component)

    static void Reflect(Reflector& r);

    // The finger id the mouse holds the stick with.
    static constexpr int32_t MouseFinger = -1;

    // Up to date with this frame's input whenever it is read.
    [[nodiscard]] Vector2 Value();
    [[nodiscard]] bool IsHeld();
    // Where the stick's centre and knob are, in screen pixels.
    [[nodiscard]] Vector2 Origin();
    [[nodiscard]] Vector2 KnobPosition();
    [[nodiscard]] float RadiusPixels() const;

    // x, y, width, height in 0..1 of the screen.
    [[nodiscard]] Vector4 Area() const { return area; }
    void SetArea(const Vector4& value) { area = value; }
    [[nodiscard]] bool Floating() const { return floating; }
    void SetFloating(bool value) { floating = value; }
    void SetCenter(const Vector2& value) { center = value; }
    void SetRadius(float fractionOfWidth);
    void SetDeadZone(float fractionOfRadius) { deadZone = Math::Clamp01(fractionOfRadius); }

    void Update() override;
    void OnDisable() override;

private:
    void Refresh();
    void Release();
    [[nodiscard]] bool InArea(const Vector2& screen) const;
    void Hold(int32_t finger, const Vector2& at);
    void Follow(const Vector2& at);

    Vector4 area{0.f, 0.f, 1.f, 0.5f};
    float radius = 0.12f;       // of the screen width
    float deadZone = 0.1f;      // of the radius
    bool floating = true;
    Vector2 center{0.5f, 0.2f};  // of the screen, for a fixed stick

    int32_t _finger = 0;
    bool _held = false;
    Vector2 _origin{0.f};
    Vector2 _value{0.f};
    uint64_t _refreshedFrame = 0;
    bool _refreshed = false;
};

}  // namespace Platform::Input
