#pragma once
// The finger on the field. Sits on every player-side spawn point and hears the drags that start
// on it or on anything below it (its unit, the end-of-path marker). It turns the screen-space drag
// into points on the ground and publishes them through three static callbacks; paths and drag
// effects listen. It filters before publishing: a drag must start on the start zone, points must
// lie on the ground, a point whose sweep from the last one meets an obstacle is refused, and a
// point that comes back onto the field far from the last accepted one is ignored.
//
// One drag is live in the whole level at a time: the flag is shared by every spawn point, and
// only the spawn point and finger that started it are heard until it ends.

#include <array>
#include <cstdint>

#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/layers.h"
#include "platform/core/ref.h"
#include "platform/math.h"
#include "platform/physics/physics.h"
#include "platform/ui/event_handlers.h"

namespace Platform {
class GameObject;
}

namespace Ironvale {

class LevelFieldInput final : public Platform::Component,
                              public Platform::UI::IBeginDragHandler,
                              public Platform::UI::IDragHandler,
                              public Platform::UI::IEndDragHandler {
public:
    IRONVALE_COMPONENT(LevelFieldInput, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // _endPoint

    // Height of every published point (world units).
    static constexpr float PathConstY = 0.01f;
    // Length of the pointer rays (world units).
    static constexpr float RayLength = 300.f;
    // A touch on a unit farther than this from the spawn point (on the ground) is a touch on a
    // unit that stands away from its point: the drawing then follows the finger.
    static constexpr float SpawnTouchRadius = 0.75f;
    // A unit of this point within this of its end-of-path marker (on the ground) stands on it.
    static constexpr float MarkerTouchRadius = 0.75f;

    // A drag began on the start zone: the point under the finger, the unit it belongs to, and
    // whether it started on the end-of-path marker (continue that unit's path).
    static inline thread_local Platform::Event<Platform::Vector3, int32_t, bool> OnFieldDragBegin;
    // A new drag point was accepted.
    static inline thread_local Platform::Event<Platform::Vector3> OnFieldDrag;
    // The drag that began has ended.
    static inline thread_local Platform::Event<> OnFieldDragEnd;

    // Whether a drag is live anywhere in the level.
    [[nodiscard]] static bool IsDragLive();

    // The unit this spawn point created; written by the spawn point before the first frame.
    int32_t UnitId = 0;

    void OnBeginDrag(Platform::UI::PointerEventData& eventData) override;
    void OnDrag(Platform::UI::PointerEventData& eventData) override;
    void OnEndDrag(Platform::UI::PointerEventData& eventData) override;

    // The last accepted point (world, at PathConstY).
    [[nodiscard]] Platform::Vector3 PrevPoint() const { return _prevPoint; }
    [[nodiscard]] bool OutOfField() const { return _outOfField; }
    // Screen pixels added to the pointer during a drag.
    [[nodiscard]] Platform::Vector2 PointerShift() const { return _pathNormalizationPointerShift; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The collider belongs to this point's end-of-path marker (the marker itself or below it).
    [[nodiscard]] bool IsOwnMarker(const Platform::Physics::Collider* collider) const;
    // The finger went down on a unit of this point that stands on the point's placed marker.
    [[nodiscard]] bool StandsOnOwnMarker(const Platform::GameObject* under) const;
    // The finger went down on a unit of this point that stands away from the point.
    [[nodiscard]] bool TouchesUnitAwayFromPoint(const Platform::GameObject* under) const;

    [[nodiscard]] bool OwnsLiveDrag(const Platform::UI::PointerEventData& eventData) const;
    // Ends the live drag the way a lifted finger does.
    void FinishDrag();
    static void ReleaseInput();

    // A drag is in progress; shared by all spawn points.
    static inline thread_local bool _takeInput = false;
    // Who started it, so a stale flag can never lock drawing for the rest of the run.
    static inline thread_local Platform::Ref<LevelFieldInput> _inputOwner;
    static inline thread_local int32_t _inputPointer = 0;
    // The callbacks and the drag above last as long as the engine (platform/core/engine_state.h).
    static const bool s_dropsWithEngine;

    Platform::Ref<Platform::GameObject> _endPoint;  // may be absent
    Platform::LayerMask _startZoneLayer;
    Platform::LayerMask _obstaclesLayer;
    Platform::LayerMask _pathDrawLayers;
    Platform::Vector3 _prevPoint{0.f};
    // Only the hit count of the obstacle sweep is read.
    std::array<Platform::Physics::RaycastHit, 100> _raycastResults{};
    bool _outOfField = false;
    Platform::Vector2 _pathNormalizationPointerShift{0.f};
};

}  // namespace Ironvale
