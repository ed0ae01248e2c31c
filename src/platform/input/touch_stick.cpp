/*
 * Turns one finger, or the left mouse button, into a vector of length 1 at most. The getters and
 * Update all go through Refresh, which once per engine frame makes sure input is polled, then
 * follows the pointer holding the stick, or lets go and looks for a new press inside the area.
 * Area and center are fractions of the screen size, radius a fraction of its width; origin and
 * knob are in screen pixels.
 */
#include "platform/input/touch_stick.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input_module.h"

IRONVALE_REGISTER_COMPONENT(Platform::Input::TouchStick)

namespace Platform::Input {

void TouchStick::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("area", &TouchStick::area);
    r.Field("radius", &TouchStick::radius);
    r.Field("deadZone", &TouchStick::deadZone);
    r.Field("floating", &TouchStick::floating);
    r.Field("center", &TouchStick::center);
}

void TouchStick::SetRadius(float fractionOfWidth) {
    // Written as a negation so that NaN is refused too.
    if (!(fractionOfWidth > 0.f)) {
        Log::Error(Format("TouchStick '{0}': radius |{1}| refused, it must be positive", Name(), fractionOfWidth));
        return;
    }
    radius = fractionOfWidth;
}

// The field can be set without SetRadius, so a value that isn't positive falls back to 0.12: 120
// pixels on a screen 1000 wide.
float TouchStick::RadiusPixels() const { return (radius > 0.f ? radius : 0.12f) * static_cast<float>(Screen::Width()); }

Vector2 TouchStick::Value() {
    Refresh();
    return _value;
}

bool TouchStick::IsHeld() {
    Refresh();
    return _held;
}

Vector2 TouchStick::Origin() {
    Refresh();
    // A fixed stick at rest is placed from the current screen size; a floating one reports where
    // it was last held.
    if (!_held && !floating) return center * Screen::Size();
    return _origin;
}

Vector2 TouchStick::KnobPosition() {
    Refresh();
    return Origin() + _value * RadiusPixels();
}

void TouchStick::Update() { Refresh(); }

void TouchStick::OnDisable() { Release(); }

void TouchStick::Release() {
    _held = false;
    _value = {0.f, 0.f};
}

// area holds the lower-left corner in x and y and the size in z and w. With (0, 0, 0.5, 1) on a
// 1000 × 500 screen it spans x 0 to 500 and y 0 to 500, edges included.
bool TouchStick::InArea(const Vector2& screen) const {
    const Vector2 size = Screen::Size();
    const Vector2 min{area.x * size.x, area.y * size.y};
    const Vector2 max{min.x + area.z * size.x, min.y + area.w * size.y};
    return screen.x >= min.x && screen.x <= max.x && screen.y >= min.y && screen.y <= max.y;
}

void TouchStick::Hold(int32_t finger, const Vector2& at) {
    _held = true;
    _finger = finger;
    // A floating stick is centred under the pointer, so it starts at zero; a fixed one may start
    // deflected.
    _origin = floating ? at : center * Screen::Size();
    Follow(at);
}

void TouchStick::Follow(const Vector2& at) {
    // With a radius of 100 pixels, a pointer 150 to the right gives 1.5, cut to 1. With a deadZone
    // of 0.2, one 10 pixels away gives 0.1 and reads as zero.
    Vector2 offset = (at - _origin) / RadiusPixels();
    const float length = glm::length(offset);
    if (length > 1.f) offset /= length;
    _value = length < deadZone ? Vector2{0.f} : offset;
}

// Once per frame, whoever asks first: an Update that runs before ours still reads this frame's stick.
void TouchStick::Refresh() {
    const Engine* engine = Engine::TryCurrent();
    const uint64_t frame = engine != nullptr ? engine->FrameCount() : 0;
    if (_refreshed && frame == _refreshedFrame) return;
    _refreshed = true;
    _refreshedFrame = frame;

    InputModule* input = InputModule::Current();
    if (input == nullptr || !IsActiveAndEnabled()) return Release();
    // Does nothing if the module has already polled this frame; otherwise it keeps the stick from
    // reading last frame's touches.
    input->Poll();

    if (_held) {
        if (_finger == MouseFinger) {
            if (!input->MouseDrivenByTouch() && input->GetMouseButton(MouseButton::Left)) return Follow(input->MousePosition());
        } else if (const Touch* touch = input->FindTouch(_finger); touch != nullptr && touch->IsLive()) {
            return Follow(touch->Position);
        }
        // No return here: a new press in the same frame can take the stick at once.
        Release();
    }
    // Only touches that began this frame count, so a finger sliding into the area from outside
    // doesn't grab the stick.
    for (const Touch& touch : input->Touches())
        if (touch.Phase == TouchPhase::Began && InArea(touch.Position)) return Hold(touch.FingerId, touch.Position);
    // A press simulated by a finger is skipped, since the loop above already judged that finger as
    // a touch.
    if (!input->MouseDrivenByTouch() && input->GetMouseButtonDown(MouseButton::Left) && InArea(input->MousePosition()))
        Hold(MouseFinger, input->MousePosition());
}

}  // namespace Platform::Input
