/*
 * Casts a ray from the camera through each new tap and flips the free buttons it meets. Start
 * turns the layer name into a mask and leaves the component enabled only when the global setting
 * asks for it; Update gathers the taps that began this frame and hands each to Tap. The hit buffer
 * is kept between taps, so a size once reached need not be built up again.
 */
#include "level_objects/scene_button_raycaster.h"

#include <algorithm>

#include "core/static_global_settings.h"
#include "level_objects/scene_button.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/input/input_module.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_event_data.h"

namespace Ironvale {

namespace {
constexpr size_t kFirstHits = 8;

// A tap on a screen button is the interface's, not the field's.
bool OverInterface(int32_t pointerId) {
    // Without an event system no tap counts as the interface's, so each one goes to the field.
    const Platform::UI::EventSystem* events = Platform::UI::EventSystem::Current();
    return events != nullptr && events->IsPointerOverInterface(pointerId);
}
}  // namespace

void SceneButtonRaycaster::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("raycastDistance", &SceneButtonRaycaster::raycastDistance);
    r.Field("layerName", &SceneButtonRaycaster::layerName);
}

SceneButtonRaycaster::SceneButtonRaycaster(const SceneButtonRaycaster& other)
    : Component(other), raycastDistance(other.raycastDistance), layerName(other.layerName) {}

void SceneButtonRaycaster::Start() {
    const int32_t layer = Platform::Layers::NameToLayer(layerName);
    if (layer < 0) {
        // A plain shift of -1 would aim at layer 31 instead.
        Platform::Log::Warning(
            Platform::Format("[BUTTON] Layer |{0}| is not defined: taps reach no button", layerName));
        layerMask = 0;
    } else {
        // Layer 8 gives the mask 256. Layer 31 sets the sign bit and makes the stored number
        // negative, so Update compares with 0 for equality and Tap casts back to unsigned.
        layerMask = static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
    }
    // The setting is read once here, so a later change of it does not reach this component.
    const StaticGlobalSettings* global = StaticGlobalSettings::Instance();
    SetEnabled(global != nullptr && global->manualySwitchGameLevelTriggers);
}

void SceneButtonRaycaster::Update() {
    const Platform::Input::InputModule* input = Platform::Input::InputModule::Current();
    if (input == nullptr || layerMask == 0) return;
    // The same pointers the event system follows: each finger, and the mouse when no finger drives it.
    for (const Platform::Input::Touch& touch : input->Touches())
        if (touch.Phase == Platform::Input::TouchPhase::Began && !OverInterface(touch.FingerId)) Tap(touch.Position);
    // A mouse driven by a finger is skipped: a second flip for the same tap would undo the first.
    if (!input->MouseDrivenByTouch() && input->GetMouseButtonDown(Platform::Input::MouseButton::Left) &&
        !OverInterface(Platform::UI::PointerEventData::MousePointerId))
        Tap(input->MousePosition());
}

void SceneButtonRaycaster::Tap(const Platform::Vector2& screenPoint) {
    const Platform::Camera* camera = Platform::Camera::Main();
    if (camera == nullptr) {
        if (!_warnedNoCamera)
            Platform::Log::Warning("[BUTTON] No main camera: taps reach no button");
        _warnedNoCamera = true;
        return;
    }
    const Platform::Ray ray = camera->ScreenPointToRay(screenPoint);
    const Platform::LayerMask mask{static_cast<uint32_t>(layerMask)};
    // The buffer must not be empty before the loop: the count would never be below a size of 0,
    // and doubling would leave it at 0.
    if (_hits.empty()) _hits.resize(kFirstHits);
    int32_t count = 0;
    for (;;) {
        count = Platform::Physics::Physics::RaycastNonAlloc(ray, _hits, raycastDistance, mask,
                                                            Platform::Physics::QueryTriggerInteraction::Collide);
        // A full buffer may have cut hits off, so only a count below the size ends the search: 8
        // hits in 8 places lead to a second cast with 16.
        if (static_cast<size_t>(count) < _hits.size()) break;
        _hits.resize(_hits.size() * 2);
    }
    // Stops at count, because entries beyond it may be left over from an earlier ray.
    for (int32_t i = 0; i < count; ++i) {
        const Platform::Physics::Collider* collider = _hits[static_cast<size_t>(i)].Collider;
        if (collider == nullptr || !collider->IsTrigger()) continue;
        SceneButton* button = collider->GetGameObject().GetComponent<SceneButton>();
        if (button == nullptr || button->HasUnitInside()) continue;
        // A button with two triggers along the ray is still tapped once.
        const bool seen = std::any_of(_hits.begin(), _hits.begin() + i, [&](const Platform::Physics::RaycastHit& hit) {
            return hit.Collider != nullptr && hit.Collider->IsTrigger() &&
                   hit.Collider->GetGameObject().GetComponent<SceneButton>() == button;
        });
        if (!seen) button->SwitchTo(!button->IsOn(), false);
    }
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::SceneButtonRaycaster)
