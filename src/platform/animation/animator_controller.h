#pragma once
// An animator controller: parameters, states that play clips, transitions between them, and the
// clips themselves (keyframes of the local position, rotation and scale of named child transforms,
// and events that call a named method). Authored as JSON in assets/controllers/:
//
//     { "type": "AnimatorController",
//       "parameters": [ {"name": "attacking", "type": "Bool"}, {"name": "hit", "type": "Trigger"} ],
//       "defaultState": "Idle",
//       "states": [ {"name": "Idle", "clip": "idle"}, {"name": "Attack", "clip": "attack", "loop": true} ],
//       "transitions": [ {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "attacking", "mode": "IsTrue"}]},
//                        {"anyState": true, "to": "Hit", "conditions": [{"parameter": "hit", "mode": "IsTrue"}]} ],
//       "clips": [ {"name": "attack", "length": 0.8,
//                   "tracks": [ {"path": "Body/ArmR", "rotation": [{"time": 0, "value": [0, 0, 0]},
//                                                                  {"time": 0.4, "value": [-80, 0, 0]}]} ],
//                   "events": [ {"time": 0.4, "function": "ThisUnitAttackHit"} ]} ] }
//
// Rotation keys are Euler degrees; keys are linear between each other. A controller filled in code
// calls OnLoaded() afterwards, as the asset store does, to check and index it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/math.h"

namespace Platform {
class Reflector;
}

namespace Platform::Animation {

enum class ParameterType : int32_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

// How a condition tests its parameter: IsTrue / IsFalse for bools (IsTrue for triggers: set),
// Greater / Less against the threshold for floats and ints, Equal / NotEqual for ints.
enum class ConditionMode : int32_t { IsTrue = 0, IsFalse = 1, Greater = 2, Less = 3, Equal = 4, NotEqual = 5 };

struct ParameterDefinition {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0.f;
    int32_t defaultInt = 0;
    bool defaultBool = false;
    static void Reflect(Reflector& r);
};

struct Vector3Key {
    float time = 0.f;  // seconds into the clip
    Vector3 value{0.f};
    static void Reflect(Reflector& r);
};

// The keys of one transform. `path` names a child from the animator's object ("Body/ArmR"); empty
// is the object itself. A channel without keys is not animated by this clip.
struct TransformTrack {
    std::string path;
    std::vector<Vector3Key> position;
    std::vector<Vector3Key> rotation;  // Euler degrees
    std::vector<Vector3Key> scale;
    static void Reflect(Reflector& r);
};

// At `time` seconds into the clip, `function` is called on the components of the animator's object.
struct ClipEvent {
    float time = 0.f;
    std::string function;
    static void Reflect(Reflector& r);
};

struct AnimationClip {
    std::string name;
    float length = 0.f;  // seconds; 0 takes the last key or event
    std::vector<TransformTrack> tracks;
    std::vector<ClipEvent> events;
    static void Reflect(Reflector& r);
};

struct AnimatorState {
    std::string name;
    std::string clip;  // empty: the state holds the default pose
    float speed = 1.f;
    bool loop = true;
    static void Reflect(Reflector& r);
};

struct TransitionCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::IsTrue;
    float threshold = 0.f;
    static void Reflect(Reflector& r);
};

struct AnimatorTransition {
    std::string from;        // ignored when anyState
    bool anyState = false;   // may leave whatever state plays
    std::string to;
    std::vector<TransitionCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.f;    // in clip lengths (normalized time)
    float duration = 0.f;    // blend seconds
    bool canTransitionToSelf = false;  // any-state transitions only
    static void Reflect(Reflector& r);
};

// The id of a parameter name, so per-frame code can resolve names once (32-bit FNV-1a).
[[nodiscard]] int32_t ParameterId(std::string_view name);

// A parameter as the animator offers it: the unit presentation saves and restores by type.
struct AnimatorParameter {
    std::string Name;
    int32_t Id = 0;  // ParameterId(Name)
    ParameterType Type = ParameterType::Float;
    float DefaultFloat = 0.f;
    int32_t DefaultInt = 0;
    bool DefaultBool = false;
};

namespace Detail {

struct Vector3Keys {
    std::vector<float> Times;
    std::vector<Vector3> Values;
    [[nodiscard]] bool Empty() const { return Times.empty(); }
    [[nodiscard]] Vector3 Sample(float time) const;
};

struct RotationKeys {
    std::vector<float> Times;
    std::vector<Quaternion> Values;
    [[nodiscard]] bool Empty() const { return Times.empty(); }
    [[nodiscard]] Quaternion Sample(float time) const;
};

struct CompiledTrack {
    int32_t Binding = -1;
    Vector3Keys Position;
    RotationKeys Rotation;
    Vector3Keys Scale;
};

struct CompiledClip {
    std::string Name;
    float Length = 0.f;
    std::vector<CompiledTrack> Tracks;
    std::vector<ClipEvent> Events;  // by time
};

struct CompiledCondition {
    int32_t Parameter = -1;
    ConditionMode Mode = ConditionMode::IsTrue;
    float Threshold = 0.f;
};

struct CompiledTransition {
    int32_t From = -1;  // -1: any state
    int32_t To = -1;
    std::vector<CompiledCondition> Conditions;
    bool HasExitTime = false;
    float ExitTime = 1.f;
    float Duration = 0.f;
    bool CanTransitionToSelf = false;
};

struct CompiledState {
    std::string Name;
    int32_t Clip = -1;
    float Speed = 1.f;
    bool Loop = true;
    std::vector<int32_t> Transitions;  // leaving this state, in file order
};

enum ChannelBits : uint8_t { PositionChannel = 1, RotationChannel = 2, ScaleChannel = 4 };

struct Binding {
    std::string Path;
    uint8_t Channels = 0;  // the channels any clip animates
};

struct CompiledController {
    std::vector<AnimatorParameter> Parameters;
    std::vector<CompiledState> States;
    std::vector<CompiledTransition> Transitions;
    std::vector<int32_t> AnyStateTransitions;
    std::vector<CompiledClip> Clips;
    std::vector<Binding> Bindings;
    int32_t DefaultState = -1;  // -1 only with no states
};

}  // namespace Detail

class AnimatorController final : public Asset {
public:
    IRONVALE_ASSET(AnimatorController, Asset)
    static void Reflect(Reflector& r);

    // Checks the content (one error line per problem; the broken piece is left out) and builds
    // the indexed form the animator plays.
    void OnLoaded() override;

    [[nodiscard]] const Detail::CompiledController& Compiled() const { return _compiled; }
    // Changes at every OnLoaded, so animators bound to an older form bind again.
    [[nodiscard]] uint64_t Generation() const { return _generation; }
    // Index of the parameter with this id, or -1.
    [[nodiscard]] int32_t FindParameter(int32_t id) const;
    [[nodiscard]] int32_t FindState(std::string_view name) const;

    // Serialized fields (content names).
    std::vector<ParameterDefinition> parameters;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimationClip> clips;

private:
    [[nodiscard]] std::string Label() const;

    Detail::CompiledController _compiled;
    uint64_t _generation = 0;
};

}  // namespace Platform::Animation
