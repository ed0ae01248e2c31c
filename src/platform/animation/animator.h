#pragma once
// Plays an animator controller on this object and its children: keeps the parameter values, runs
// the state machine on the scaled frame clock (driven by the AnimationModule after Update), blends
// between states, writes the pose into the bound child transforms and raises the clip events.
//
// Parameters are reached by name or by id (ParameterId(name), resolved once). A trigger stays set
// until a transition that tests it fires, which consumes it, or until ResetTrigger. SetBool and
// GetBool also work on triggers (set / whether set), so values can be saved and restored by type.
// Asking for a parameter the controller lacks, or with the wrong type, logs one warning per animator
// and parameter and does nothing.
//
// Clip events call named methods on this object's components (see animation_events.h). An animator
// that is disabled and enabled again (a pooled copy taken back into play) starts over: Rebind().

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Platform {
class Reflector;
}

namespace Platform::Animation {

namespace Detail {
struct PendingEvent;
}

class Animator final : public Component {
public:
    IRONVALE_COMPONENT(Animator, Component)
    static void Reflect(Reflector& r);  // controller, speed

    Animator() = default;
    // A copy keeps the controller and the speed; it binds to its own children when it wakes.
    Animator(const Animator& other);

    // ---- controller
    [[nodiscard]] AnimatorController* Controller() const { return controller.Get(); }
    // Swaps the controller at run time: the old bindings go back to their default pose, then the
    // new controller binds, with its default parameter values, in its default state. Null stops animating.
    void SetController(AnimatorController* newController);

    // ---- parameters
    // The controller's parameters with their types; empty without a controller.
    [[nodiscard]] const std::vector<AnimatorParameter>& Parameters() const;
    [[nodiscard]] bool HasParameter(int32_t id) const;

    void SetFloat(std::string_view name, float value);
    void SetFloat(int32_t id, float value);
    void SetInteger(std::string_view name, int32_t value);
    void SetInteger(int32_t id, int32_t value);
    void SetBool(std::string_view name, bool value);
    void SetBool(int32_t id, bool value);
    void SetTrigger(std::string_view name);
    void SetTrigger(int32_t id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int32_t id);
    // Unknown parameters read as 0 / false.
    [[nodiscard]] float GetFloat(std::string_view name) const;
    [[nodiscard]] float GetFloat(int32_t id) const;
    [[nodiscard]] int32_t GetInteger(std::string_view name) const;
    [[nodiscard]] int32_t GetInteger(int32_t id) const;
    [[nodiscard]] bool GetBool(std::string_view name) const;
    [[nodiscard]] bool GetBool(int32_t id) const;

    // ---- playback
    // Multiplies every state's speed; 1 is normal, 0 holds the pose. Negative values are refused.
    [[nodiscard]] float Speed() const { return speed; }
    void SetSpeed(float value);
    // Back to the default pose, the default parameter values and the default state at its start;
    // the child transforms are looked up again (a new model under the same names binds).
    void Rebind();
    // Playback mode (pooled copies waiting for use): the state machine and the pose stand still until
    // StopPlayback, or until the animator is next enabled.
    void StartPlayback() { _playback = true; }
    void StopPlayback() { _playback = false; }
    [[nodiscard]] bool InPlayback() const { return _playback; }

    // ---- what plays
    [[nodiscard]] std::string_view CurrentStateName() const;
    [[nodiscard]] bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    // Time in the current state in clip lengths (1.5: half way through the second loop).
    [[nodiscard]] float NormalizedTime() const;
    [[nodiscard]] bool IsInTransition() const { return _blending; }

    // Whether animators write their poses into the Transforms they drive, in this engine: on
    // unless nobody looks (a headless run). Off, states, transitions and events keep their exact
    // times; only the bones stay where they are. Back on when the engine ends.
    static void SetPosesWritten(bool written);
    [[nodiscard]] static bool PosesWritten();

    // Called by the AnimationModule once a frame.
    void Advance(float deltaTime, std::vector<Detail::PendingEvent>& events);
    // Called by the AnimationModule for each event this animator raised.
    void Deliver(const ClipEvent& event);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int32_t State = -1;
        double Time = 0.0;      // seconds of clip time, unwrapped for loops
        double Previous = 0.0;  // Time before the last advance
        bool Fresh = true;      // not advanced since it was entered
    };
    struct BoundTransform {
        Ref<Transform> Target;
        Vector3 DefaultPosition{0.f};
        Quaternion DefaultRotation = Math::Identity();
        Vector3 DefaultScale{1.f};
        uint8_t Channels = 0;
    };
    struct Value {
        float Float = 0.f;
        int32_t Int = 0;
        bool Bool = false;
    };

    // The controller when the animator is bound to it; null otherwise.
    [[nodiscard]] const AnimatorController* BoundController() const;
    void Bind(const AnimatorController& controller);
    void RestoreDefaultPose();
    void Enter(int32_t state);
    void AdvancePlaying(Playing& playing, double clipStep, std::vector<Detail::PendingEvent>& events);
    [[nodiscard]] bool ConditionsHold(const Detail::CompiledTransition& transition) const;
    [[nodiscard]] bool ExitTimeReached(const Detail::CompiledTransition& transition) const;
    [[nodiscard]] bool EvaluateTransitions();
    void SamplePose(const Playing& playing, std::vector<Vector3>& positions, std::vector<Quaternion>& rotations,
                    std::vector<Vector3>& scales) const;
    void ApplyPose();
    // Index of the parameter if it has one of the wanted types; -1 after a warning otherwise.
    // `name` is only for the warning (empty when called by id).
    [[nodiscard]] int32_t Slot(int32_t id, std::string_view name, std::initializer_list<ParameterType> wanted) const;
    [[nodiscard]] Value ValueAt(int32_t slot) const;
    // Binds to the controller first when it is set but not yet bound.
    Value* Writable(int32_t id, std::string_view name, std::initializer_list<ParameterType> wanted);

    // Serialized.
    Ref<AnimatorController> controller;
    float speed = 1.f;

    // Run time.
    uint64_t _boundController = 0;  // instance id of the controller bound to, 0 for none
    uint64_t _boundGeneration = 0;  // and the form of it that was bound
    std::vector<Value> _values;
    std::vector<BoundTransform> _bound;
    Playing _current;
    Playing _previous;  // fading out while blending
    bool _blending = false;
    double _blendElapsed = 0.0;
    double _blendDuration = 0.0;
    bool _playback = false;
    bool _enabledBefore = false;
    std::vector<Vector3> _positions, _blendPositions, _scales, _blendScales;
    std::vector<Quaternion> _rotations, _blendRotations;
    mutable std::vector<int32_t> _warned;  // parameter ids already warned about
    std::vector<std::string> _unheard;  // event names no component took (warned once)
};

namespace Detail {
struct PendingEvent {
    Ref<Animator> Source;
    Ref<AnimatorController> Controller;
    const ClipEvent* Event = nullptr;
};
}  // namespace Detail

}  // namespace Platform::Animation
