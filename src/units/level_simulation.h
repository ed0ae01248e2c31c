#pragma once
// Sits beside the round controller and turns every path the player finishes into a new round:
// the unit's recorded commands are replaced by one creation at round time 0 with the new path,
// carried out at once, and the round runs. When the level is won it flies the main camera to one
// surviving unit and circles it for as long as the scene lives.

#include <cstdint>

#include "core/level_events.h"
#include "platform/assets/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/math.h"

namespace Ironvale {

class LevelCore;
class PathsManager;

class LevelSimulation final : public Platform::Component {
public:
    IRONVALE_COMPONENT(LevelSimulation, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // rotateSpeed, _enableWinCamera

    LevelSimulation() = default;
    // A copy keeps the authored fields; it finds its own controller and subscribes for itself.
    LevelSimulation(const LevelSimulation& other)
        : Component(other), rotateSpeed(other.rotateSpeed), _enableWinCamera(other._enableWinCamera) {}

    // Where the win camera heads, from the unit it circles (world units).
    static inline const Platform::Vector3 WinCameraOffset{-30.f, 40.f, 0.f};
    // What it looks at, from the unit.
    static inline const Platform::Vector3 WinCameraLookOffset{0.f, -4.f, 0.f};
    // Squared distance from its goal at which the approach stops for good.
    static constexpr float WinCameraReachedSqr = 3.f;
    // Longest approach of one physics step (world units).
    static constexpr float WinCameraStep = 1.f;
    // The framed circling: its look-down angle, and how much room the field keeps at the edges.
    static constexpr float WinCameraElevation = 55.f;
    static constexpr float WinCameraFrameMargin = 1.08f;

    // Degrees per second the win camera circles its unit.
    [[nodiscard]] float RotateSpeed() const { return rotateSpeed; }
    [[nodiscard]] bool EnableWinCamera() const { return _enableWinCamera; }
    void SetEnableWinCamera(bool enable) { _enableWinCamera = enable; }
    // The unit the win camera circles; null while it does not run.
    [[nodiscard]] Platform::Transform* WinCameraTarget() const { return _winCameraTarget.Get(); }

    // The path builder's report: path `pathId` was finished for unit `redrawPathUnitId` (0: none),
    // extending that unit's own path when `pathContinue`.
    void OnUserPathCreated(int32_t pathId, int32_t redrawPathUnitId, bool pathContinue);
    void OnLevelFinish(const LevelFinishArgs& args);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Routine WinCamera(Platform::Ref<Platform::Transform> unit);
    // On a level with a field (the object tagged "LevelGround"): circles the unit while the whole
    // field stays in the picture, seen from WinCameraElevation degrees above, level (no roll).
    Platform::Routine FramedWinCamera(Platform::Ref<Platform::Transform> unit, Platform::Ref<Platform::Transform> field);

    float rotateSpeed = 30.f;  // degrees per second
    bool _enableWinCamera = false;
    Platform::Ref<LevelCore> _levelCore;
    // The builder subscribed to, so the same one is left again.
    Platform::Ref<PathsManager> _pathsManager;
    Platform::Ref<Platform::Transform> _winCameraTarget;
    Platform::RoutineHandle _winCamera;
};

}  // namespace Ironvale
