#include "paths/level_field_input.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "core/static_global_settings.h"
#include "platform/core/engine_state.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/pointer_event_data.h"

namespace Ironvale {

const bool LevelFieldInput::s_dropsWithEngine = Platform::ResetWithEngine([] {
    OnFieldDragBegin.Clear();
    OnFieldDrag.Clear();
    OnFieldDragEnd.Clear();
    _takeInput = false;
    _inputOwner = {};
    _inputPointer = 0;
});

namespace {

using Platform::Physics::Physics;

constexpr std::string_view kEndPathMarkerTag = "EndPathMarker";

// The bit of a named layer; a layer the project lacks gives an empty mask (and one line), where a
// plain shift of -1 would quietly pick layer 31.
Platform::LayerMask LayerBit(std::string_view name) {
    const int32_t layer = Platform::Layers::NameToLayer(name);
    if (layer < 0) {
        Platform::Log::Error(
            Platform::Format("[FIELD INPUT] Layer |{0}| is not defined in the project settings: drags ignore it", name));
        return {};
    }
    return {1u << (static_cast<uint32_t>(layer) & 31u)};
}

// The nearest hit of a ray from the main camera through a screen point.
std::optional<Platform::Vector3> PointerHit(const Platform::Camera& camera, const Platform::Vector2& screen,
                                            Platform::LayerMask mask) {
    const auto hit = Physics::Raycast(camera.ScreenPointToRay(screen), LevelFieldInput::RayLength, mask);
    if (!hit) return std::nullopt;
    return hit->Point;
}

// Squared length on the ground.
float Flat(const Platform::Vector3& v) { return v.x * v.x + v.z * v.z; }

Platform::Vector3 OnPathPlane(Platform::Vector3 point) {
    point.y = LevelFieldInput::PathConstY;
    return point;
}

}  // namespace

void LevelFieldInput::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_endPoint", &LevelFieldInput::_endPoint);
}

bool LevelFieldInput::IsDragLive() { return _takeInput && !_inputOwner.IsNull(); }

void LevelFieldInput::Awake() {
    _startZoneLayer = LayerBit("StartZone");
    _obstaclesLayer = LayerBit("Obstacle");
    _pathDrawLayers = LayerBit("Ground");
}

void LevelFieldInput::ReleaseInput() {
    _takeInput = false;
    _inputOwner = nullptr;
    _inputPointer = 0;
}

bool LevelFieldInput::OwnsLiveDrag(const Platform::UI::PointerEventData& eventData) const {
    return _takeInput && _inputOwner.Get() == this && eventData.PointerId == _inputPointer;
}

bool LevelFieldInput::IsOwnMarker(const Platform::Physics::Collider* collider) const {
    const Platform::GameObject* marker = _endPoint.Get();
    if (collider == nullptr || marker == nullptr || !marker->ActiveInHierarchy()) return false;
    const Platform::Transform& hit = collider->GetGameObject().GetTransform();
    return &hit == &marker->GetTransform() || hit.IsChildOf(marker->GetTransform());
}

bool LevelFieldInput::StandsOnOwnMarker(const Platform::GameObject* under) const {
    const Platform::GameObject* marker = _endPoint.Get();
    if (under == nullptr || under == &GetGameObject() || marker == nullptr || !marker->ActiveInHierarchy()) return false;
    const Platform::Vector3 at = marker->GetTransform().Position();
    // A marker still on the point marks no path's end yet: a press there draws anew.
    if (Flat(at - GetTransform().Position()) <= SpawnTouchRadius * SpawnTouchRadius) return false;
    return Flat(under->GetTransform().Position() - at) <= MarkerTouchRadius * MarkerTouchRadius;
}

bool LevelFieldInput::TouchesUnitAwayFromPoint(const Platform::GameObject* under) const {
    if (under == nullptr || under == &GetGameObject()) return false;
    return Flat(under->GetTransform().Position() - GetTransform().Position()) > SpawnTouchRadius * SpawnTouchRadius;
}

void LevelFieldInput::OnBeginDrag(Platform::UI::PointerEventData& eventData) {
    if (IsDragLive()) {
        // Another finger draws: this pointer gets no further drag events.
        eventData.PointerDrag = nullptr;
        return;
    }
    // A flag whose owner is gone is stale: nobody is drawing.
    if (_takeInput) ReleaseInput();

    const Platform::Camera* camera = Platform::Camera::Main();
    if (camera == nullptr) {
        Platform::Log::Warning(
            Platform::Format("[FIELD INPUT] |{0}|: no main camera to find the field under the finger", GetGameObject().Path()));
        return;
    }

    // Through the finger itself: the start zone is what the finger touched.
    const auto start = Physics::Raycast(camera->ScreenPointToRay(eventData.Position), RayLength, _startZoneLayer);

    Platform::GameObject* under = eventData.ObjectUnderPointer();
    // The marker, or what stands on it: after a round the unit stands on its marker and hides
    // it, and a press on either means "go on from here". The unit at its path's end counts as
    // its marker (a finger on its body sees past the low marker to the ground behind it).
    Platform::GameObject* marker = nullptr;
    if (under != nullptr && under->CompareTag(kEndPathMarkerTag)) {
        marker = under;
    } else if ((start && IsOwnMarker(start->Collider)) || StandsOnOwnMarker(under)) {
        marker = _endPoint.Get();
    }
    const bool continuePath = marker != nullptr;

    const StaticGlobalSettings* settings = StaticGlobalSettings::Instance();
    if (settings == nullptr || settings->pathDrawingNormalization) {
        // The whole drag is moved by one screen offset, so the path starts under the anchor even
        // when the finger touched the unit off its centre. A unit that stands away from its point
        // is no such anchor: the drawing follows the finger (the path still starts at the point,
        // where the unit will be made again).
        if (!continuePath && TouchesUnitAwayFromPoint(under)) {
            _pathNormalizationPointerShift = Platform::Vector2(0.f);
        } else {
            const Platform::GameObject& anchor = continuePath ? *marker : GetGameObject();
            const Platform::Vector3 screen = camera->WorldToScreenPoint(anchor.GetTransform().Position());
            _pathNormalizationPointerShift = Platform::Vector2(screen.x, screen.y) - eventData.Position;
        }
    }

    _outOfField = false;
    // Neither a start zone nor the unit on its marker under the finger: this is no drag.
    if (!start && !continuePath) return;

    _takeInput = true;
    _inputOwner = this;
    _inputPointer = eventData.PointerId;
    _prevPoint = OnPathPlane(start ? start->Point : marker->GetTransform().Position());
    OnFieldDragBegin.Invoke(_prevPoint, UnitId, continuePath);
}

void LevelFieldInput::OnDrag(Platform::UI::PointerEventData& eventData) {
    if (!OwnsLiveDrag(eventData)) return;
    const Platform::Camera* camera = Platform::Camera::Main();
    if (camera == nullptr) return;

    const auto ground = PointerHit(*camera, eventData.Position + _pathNormalizationPointerShift, _pathDrawLayers);
    if (!ground) {
        _outOfField = true;
        return;
    }
    const Platform::Vector3 point = OnPathPlane(*ground);
    const Platform::Vector3 step = point - _prevPoint;
    const float step2 = Platform::Math::LengthSquared(step);

    const StaticGlobalSettings* settings = StaticGlobalSettings::Instance();
    const float maxDrawDistance = settings != nullptr ? settings->maxDrawDistance : 2.f;
    // Back onto the field far from the last point: wait until the finger comes near it again.
    // The setting is a squared distance.
    if (step2 > maxDrawDistance && _outOfField) return;
    _outOfField = false;

    if (step2 > 1e-12f) {
        const float radius = settings != nullptr ? settings->pathWidth : 0.3f;
        const float margin = settings != nullptr ? settings->pathObstacleMargin : 0.3f;
        const float length = std::sqrt(step2);
        const int32_t hits = Physics::SphereCastNonAlloc(_prevPoint, radius, step / length, _raycastResults,
                                                         length + margin, _obstaclesLayer);
        if (hits > 0) return;
    }

    OnFieldDrag.Invoke(point);
    _prevPoint = point;
}

void LevelFieldInput::OnEndDrag(Platform::UI::PointerEventData& eventData) {
    if (!OwnsLiveDrag(eventData)) return;
    FinishDrag();
}

void LevelFieldInput::FinishDrag() {
    // Released before anyone hears the end, so a listener may start the next drag at once.
    ReleaseInput();
    OnFieldDragEnd.Invoke();
    if (Platform::GameObject* marker = _endPoint.Get()) marker->GetTransform().SetPosition(_prevPoint);
}

void LevelFieldInput::OnDisable() {
    // Switched off mid-drag: the end event will not reach us, so end the drag as a lift would.
    if (_takeInput && _inputOwner.Get() == this) FinishDrag();
}

void LevelFieldInput::OnDestroy() {
    // Destroyed mid-drag (our own Ref already reads null): the drag goes with us, quietly, as the
    // level is going too. A drag of another spawn point is left alone.
    if (_takeInput && _inputOwner.IsNull()) ReleaseInput();
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::LevelFieldInput)
