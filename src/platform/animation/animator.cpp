/*
 * Plays the states of an animator controller on the transforms below one object. Bind turns the
 * compiled controller into per-object data: parameter values, target transforms with their default
 * pose, and sample buffers, matched to the compiled lists by index. Each Advance then moves the
 * play heads, queues the events they pass, ends a finished blend, tries the transitions and writes
 * the pose. Setters only change parameter values, which take effect when the next Advance tests
 * transitions. Queued events come back through Deliver once the module has advanced its animators.
 * The indices hold only for the controller and generation that were bound, so BoundController is
 * asked before they are used.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_events.h"
#include "platform/animation/animation_module.h"
#include "platform/assets/reflection.h"
#include "platform/core/engine_state.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace Platform::Animation {

namespace {
// More loops than this in one frame are not worth raising events for one by one.
constexpr int64_t kMaxLoopsPerFrame = 1000;
// Absorbs rounding when summed steps are compared with a limit: ten steps of 0.1 add up to just
// under 1.0 in doubles, and without the slack such a blend or exit time would come one frame late.
constexpr double kTimeSlack = 1e-9;

const char* ParameterTypeName(ParameterType type) {
    switch (type) {
        case ParameterType::Float: return "Float";
        case ParameterType::Int: return "Int";
        case ParameterType::Bool: return "Bool";
        case ParameterType::Trigger: return "Trigger";
    }
    return "?";
}
}  // namespace

void Animator::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("controller", &Animator::controller);
    r.Field("speed", &Animator::speed);
}

// Bound transforms, parameter values and play state are left out on purpose: they refer to the
// source's own hierarchy, so a copy has to bind to its own.
Animator::Animator(const Animator& other) : Component(other), controller(other.controller), speed(other.speed) {}

// ------------------------------------------------------------------ lifecycle

void Animator::Awake() {
    // The local values the transforms have at this moment become the default pose, so this has to
    // come before the first pose is written.
    if (const AnimatorController* c = controller.Get()) Bind(*c);
}

void Animator::OnEnable() {
    // Coming back into play (a pooled copy taken out): start over from the default state.
    if (_enabledBefore) {
        // Advance returns early while this is set, so a reused object would otherwise stand still.
        _playback = false;
        // Also puts parameters back to their defaults. If the controller has changed since
        // binding, nothing is done here, because the next Advance binds anyway.
        if (BoundController() != nullptr) Rebind();
    }
    // The first enabling skips the rebind, so parameters set between Awake and that point are
    // kept.
    _enabledBefore = true;
    if (AnimationModule* module = AnimationModule::Ensure()) module->Add(*this);
}

// The transforms keep the last pose written; the default pose returns when the animator is bound
// again.
void Animator::OnDisable() {
    if (AnimationModule* module = AnimationModule::Ensure()) module->Remove(*this);
}

// ------------------------------------------------------------------ controller and binding

const AnimatorController* Animator::BoundController() const {
    const AnimatorController* c = controller.Get();
    // A changed generation counts as unbound even for the same controller, since state, parameter
    // and binding indices may then mean something else.
    return c != nullptr && c->InstanceId() == _boundController && c->Generation() == _boundGeneration ? c : nullptr;
}

void Animator::SetController(AnimatorController* newController) {
    // Has to run before _bound is cleared, because the default values are stored there.
    RestoreDefaultPose();
    _bound.clear();
    // Marks the animator as unbound, which is how it stays when the new controller is null.
    _boundController = 0;
    controller = newController;
    if (newController != nullptr) Bind(*newController);
}

void Animator::Bind(const AnimatorController& c) {
    // The values read below become the new defaults. Without restoring first, a half-played pose
    // would be taken for the default one. After SetController or Rebind the list is already empty
    // and this does nothing.
    RestoreDefaultPose();
    const Detail::CompiledController& compiled = c.Compiled();
    _boundController = c.InstanceId();
    _boundGeneration = c.Generation();

    // Values set earlier are dropped, as slots follow the order of this controller's parameters.
    _values.assign(compiled.Parameters.size(), Value{});
    for (size_t i = 0; i < compiled.Parameters.size(); ++i) {
        const AnimatorParameter& p = compiled.Parameters[i];
        // A trigger starts lowered whatever its DefaultBool says; only a Bool parameter takes that
        // default.
        _values[i] = {p.DefaultFloat, p.DefaultInt, p.Type == ParameterType::Bool && p.DefaultBool};
    }

    // One entry per binding, found or not, because tracks address this list by binding index. A
    // missing target leaves its entry empty, and the pose code skips it.
    _bound.assign(compiled.Bindings.size(), BoundTransform{});
    for (size_t i = 0; i < compiled.Bindings.size(); ++i) {
        const Detail::Binding& binding = compiled.Bindings[i];
        // An empty path means the animator's own object.
        Transform* target = binding.Path.empty() ? &GetTransform() : GetTransform().Find(binding.Path);
        if (target == nullptr) {
            Log::Warning(Format("Animator |{0}|: controller |{1}| animates |{2}|, which is not below this object",
                                GetGameObject().Path(), c.AssetPath(), binding.Path));
            continue;
        }
        _bound[i] = {target, target->LocalPosition(), target->LocalRotation(), target->LocalScale(), binding.Channels};
    }
    // SamplePose writes by index without checking sizes, so the buffers must match _bound before
    // the next pose.
    for (auto* buffer : {&_positions, &_blendPositions, &_scales, &_blendScales}) buffer->resize(_bound.size());
    for (auto* buffer : {&_rotations, &_blendRotations}) buffer->resize(_bound.size());

    // _previous may still hold a state index of the old controller, so a running blend cannot go
    // on.
    _blending = false;
    _unheard.clear();
    Enter(compiled.DefaultState);
}

// Writes back only the channels the controller animates, so a position set by game code survives
// when just the rotation is animated. Targets that no longer exist are skipped.
void Animator::RestoreDefaultPose() {
    for (const BoundTransform& b : _bound) {
        Transform* t = b.Target.Get();
        if (t == nullptr) continue;
        if (b.Channels & Detail::PositionChannel) t->SetLocalPosition(b.DefaultPosition);
        if (b.Channels & Detail::RotationChannel) t->SetLocalRotation(b.DefaultRotation);
        if (b.Channels & Detail::ScaleChannel) t->SetLocalScale(b.DefaultScale);
    }
}

void Animator::Rebind() {
    RestoreDefaultPose();
    _bound.clear();
    _boundController = 0;
    if (const AnimatorController* c = controller.Get()) Bind(*c);
}

// Both times start at zero and the state is marked fresh, which lets events at time 0 fire on its
// first step. A negative state means that nothing plays, and Advance stops there.
void Animator::Enter(int32_t state) { _current = Playing{state, 0.0, 0.0, true}; }

// ------------------------------------------------------------------ parameters

const std::vector<AnimatorParameter>& Animator::Parameters() const {
    static const std::vector<AnimatorParameter> none;
    const AnimatorController* c = controller.Get();
    return c != nullptr ? c->Compiled().Parameters : none;
}

bool Animator::HasParameter(int32_t id) const {
    const AnimatorController* c = controller.Get();
    return c != nullptr && c->FindParameter(id) >= 0;
}

// Gives the parameter's index if it exists with one of the wanted types, otherwise -1. A failed
// lookup warns once per id for this animator, so a call repeated every frame does not flood the
// log. The warning names only the first wanted type.
int32_t Animator::Slot(int32_t id, std::string_view name, std::initializer_list<ParameterType> wanted) const {
    const AnimatorController* c = controller.Get();
    const int32_t slot = c != nullptr ? c->FindParameter(id) : -1;
    if (slot >= 0) {
        const ParameterType type = c->Compiled().Parameters[static_cast<size_t>(slot)].Type;
        if (std::find(wanted.begin(), wanted.end(), type) != wanted.end()) return slot;
    }
    if (std::find(_warned.begin(), _warned.end(), id) == _warned.end()) {
        _warned.push_back(id);
        const std::string label = name.empty() ? Format("id {0}", id) : std::string(name);
        if (c == nullptr) {
            Log::Warning(Format("Animator |{0}|: no controller, parameter |{1}| is not there", GetGameObject().Path(), label));
        } else {
            Log::Warning(Format("Animator |{0}|: controller |{1}| has no {2} parameter |{3}|", GetGameObject().Path(),
                                c->AssetPath(), ParameterTypeName(*wanted.begin()), label));
        }
    }
    return -1;
}

Animator::Value Animator::ValueAt(int32_t slot) const {
    // Needs a slot that Slot has just returned, which also guarantees a controller for the
    // fallback below.
    if (BoundController() != nullptr) return _values[static_cast<size_t>(slot)];
    // Not bound yet (asked before waking): the controller's defaults.
    const AnimatorParameter& p = controller->Compiled().Parameters[static_cast<size_t>(slot)];
    return {p.DefaultFloat, p.DefaultInt, p.Type == ParameterType::Bool && p.DefaultBool};
}

// Null means the parameter is missing or of another type, and the setters then do nothing. The
// pointer goes into _values, so it must not be kept across a Bind.
Animator::Value* Animator::Writable(int32_t id, std::string_view name, std::initializer_list<ParameterType> wanted) {
    const int32_t slot = Slot(id, name, wanted);
    if (slot < 0) return nullptr;
    // _values gets its size in Bind, so an unbound or outdated animator has to be bound before the
    // slot is used. That also restarts it in the default state.
    if (BoundController() == nullptr) Bind(*controller);
    return &_values[static_cast<size_t>(slot)];
}

void Animator::SetFloat(int32_t id, float value) {
    if (Value* v = Writable(id, {}, {ParameterType::Float})) v->Float = value;
}
// The id does the lookup; the name is passed along just to make the warning readable.
void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = Writable(ParameterId(name), name, {ParameterType::Float})) v->Float = value;
}
void Animator::SetInteger(int32_t id, int32_t value) {
    if (Value* v = Writable(id, {}, {ParameterType::Int})) v->Int = value;
}
void Animator::SetInteger(std::string_view name, int32_t value) {
    if (Value* v = Writable(ParameterId(name), name, {ParameterType::Int})) v->Int = value;
}
void Animator::SetBool(int32_t id, bool value) {
    // Triggers share the Bool value, so setting one to false here has the same effect as
    // ResetTrigger.
    if (Value* v = Writable(id, {}, {ParameterType::Bool, ParameterType::Trigger})) v->Bool = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Value* v = Writable(ParameterId(name), name, {ParameterType::Bool, ParameterType::Trigger})) v->Bool = value;
}
// The trigger stays raised until a transition that tests it fires, or until it is lowered or the
// animator is bound again. Raising it twice before that counts once.
void Animator::SetTrigger(int32_t id) {
    if (Value* v = Writable(id, {}, {ParameterType::Trigger})) v->Bool = true;
}
void Animator::SetTrigger(std::string_view name) {
    if (Value* v = Writable(ParameterId(name), name, {ParameterType::Trigger})) v->Bool = true;
}
void Animator::ResetTrigger(int32_t id) {
    if (Value* v = Writable(id, {}, {ParameterType::Trigger})) v->Bool = false;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = Writable(ParameterId(name), name, {ParameterType::Trigger})) v->Bool = false;
}

// A failed lookup reads as zero, or false in GetBool, after the one warning from Slot.
float Animator::GetFloat(int32_t id) const {
    const int32_t slot = Slot(id, {}, {ParameterType::Float});
    return slot < 0 ? 0.f : ValueAt(slot).Float;
}
float Animator::GetFloat(std::string_view name) const {
    const int32_t slot = Slot(ParameterId(name), name, {ParameterType::Float});
    return slot < 0 ? 0.f : ValueAt(slot).Float;
}
int32_t Animator::GetInteger(int32_t id) const {
    const int32_t slot = Slot(id, {}, {ParameterType::Int});
    return slot < 0 ? 0 : ValueAt(slot).Int;
}
int32_t Animator::GetInteger(std::string_view name) const {
    const int32_t slot = Slot(ParameterId(name), name, {ParameterType::Int});
    return slot < 0 ? 0 : ValueAt(slot).Int;
}
bool Animator::GetBool(int32_t id) const {
    const int32_t slot = Slot(id, {}, {ParameterType::Bool, ParameterType::Trigger});
    return slot >= 0 && ValueAt(slot).Bool;
}
bool Animator::GetBool(std::string_view name) const {
    const int32_t slot = Slot(ParameterId(name), name, {ParameterType::Bool, ParameterType::Trigger});
    return slot >= 0 && ValueAt(slot).Bool;
}

// ------------------------------------------------------------------ playback

void Animator::SetSpeed(float value) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with negative numbers. The old speed stays in force.
    if (!(value >= 0.f) || !std::isfinite(value)) {
        Log::Error(Format("Animator |{0}|: playback speed |{1}| refused; it must be zero or more", GetGameObject().Path(),
                          value));
        return;
    }
    speed = value;
}

// During a blend this is already the state being blended to, because a transition enters its
// target at once.
std::string_view Animator::CurrentStateName() const {
    const AnimatorController* c = BoundController();
    if (c == nullptr || _current.State < 0) return {};
    return c->Compiled().States[static_cast<size_t>(_current.State)].Name;
}

// Counts whole loops too: 3 seconds into a looping clip of 1.2 seconds gives 2.5. A state that
// does not loop stops at 1.
float Animator::NormalizedTime() const {
    const AnimatorController* c = BoundController();
    if (c == nullptr || _current.State < 0) return 0.f;
    const Detail::CompiledState& s = c->Compiled().States[static_cast<size_t>(_current.State)];
    const float length = s.Clip >= 0 ? c->Compiled().Clips[static_cast<size_t>(s.Clip)].Length : 0.f;
    // With no length to divide by, the state counts as unplayed before its first step and as
    // finished after it.
    if (length <= 0.f) return _current.Fresh ? 0.f : 1.f;
    return static_cast<float>(_current.Time / length);
}

namespace {

// The flag is per thread, so switching it affects just the animators advanced on the same thread.
bool& PosesOn() {
    thread_local bool on = true;
    return on;
}

[[maybe_unused]] const bool kPosesOnWithEngine = Platform::ResetWithEngine([] { PosesOn() = true; });

}  // namespace

// With writing off, time, events and transitions go on as usual; the transforms simply keep the
// values they had.
void Animator::SetPosesWritten(bool written) { PosesOn() = written; }

bool Animator::PosesWritten() { return PosesOn(); }

void Animator::Advance(float deltaTime, std::vector<Detail::PendingEvent>& events) {
    const AnimatorController* c = controller.Get();
    if (c == nullptr) return;
    if (BoundController() == nullptr) Bind(*c);  // set behind our back, or checked again since
    if (_playback || _current.State < 0) return;

    // Kept in double so that small steps still add up accurately after a long time in one state.
    const double step = static_cast<double>(deltaTime) * speed;
    if (_blending) {
        // The state being left keeps moving during the blend, and its events still fire, ahead of
        // those of the new state.
        AdvancePlaying(_previous, step, events);
        // Blend time follows the animator's speed but not the speed of either state: at speed 2, a
        // blend of 0.25 lasts 0.125 seconds of frame time. At speed 0 it stands still.
        _blendElapsed += step;
    }
    AdvancePlaying(_current, step, events);
    // Decided before the transitions are tried, so that one can start in the very frame a blend
    // ends.
    if (_blending && _blendElapsed + kTimeSlack >= _blendDuration) _blending = false;
    // A blend runs to its end before the next transition is considered.
    if (!_blending) (void)EvaluateTransitions();
    // Comes after the transitions, so a cut shows the new state in the same frame, while a new
    // blend starts at weight 0 and still shows the old pose.
    if (PosesOn()) ApplyPose();
}

void Animator::AdvancePlaying(Playing& playing, double step, std::vector<Detail::PendingEvent>& events) {
    const Detail::CompiledController& compiled = controller->Compiled();
    const Detail::CompiledState& state = compiled.States[static_cast<size_t>(playing.State)];
    const Detail::CompiledClip* clip =
        state.Clip >= 0 ? &compiled.Clips[static_cast<size_t>(state.Clip)] : nullptr;
    const double before = playing.Time;
    double after = before + step * state.Speed;
    const double length = clip != nullptr ? clip->Length : 0.0;
    // Holds the play head at the end of the clip. In a state without a clip the length is 0, so
    // time stays at 0. Looping time is not wrapped here but keeps growing, and the loop and exit
    // time sums rely on that.
    if (!state.Loop || length <= 0.0) after = std::min(after, length);

    if (clip != nullptr && !clip->Events.empty()) {
        // An event fires when the play head passes it: (before, after], and [0, after] on the
        // state's first step so that events at 0 fire too. A loop passes each event once per loop.
        auto passes = [&](double t) { return (t > before || (playing.Fresh && t >= before)) && t <= after; };
        // Events are queued rather than called, since a handler could change this animator in the
        // middle of its step. The controller goes with each one because the entry points into its
        // compiled clip; the module skips the entry if the animator has another controller by
        // then.
        const Ref<Animator> self(this);
        auto raise = [&](const ClipEvent& e) { events.push_back({self, controller, &e}); };
        // Once the head rests at the end, before equals after and the range is empty, so an event
        // on the last moment is not raised again.
        if (!state.Loop || length <= 0.0) {
            for (const ClipEvent& e : clip->Events)
                if (passes(e.time)) raise(e);
        } else {
            // Each loop the step touches is checked with its events shifted by whole lengths. With
            // length 1 and a step from 0.8 to 2.3, an event at 0.2 fires at 1.2 and 2.2, and one
            // at 0.5 fires once, at 1.5.
            const auto firstLoop = static_cast<int64_t>(std::floor(before / length));
            // A huge step loses the events beyond the cap, but the play head still moves the whole
            // way.
            const int64_t lastLoop = std::min(static_cast<int64_t>(std::floor(after / length)), firstLoop + kMaxLoopsPerFrame);
            for (int64_t loop = firstLoop; loop <= lastLoop; ++loop)
                for (const ClipEvent& e : clip->Events)
                    if (passes(static_cast<double>(loop) * length + e.time)) raise(e);
        }
    }
    // ExitTimeReached needs both ends of the step to tell whether the exit point was passed in it.
    playing.Previous = before;
    playing.Time = after;
    playing.Fresh = false;
}

// All conditions must hold, so a transition without conditions is held back by its exit time
// alone.
bool Animator::ConditionsHold(const Detail::CompiledTransition& transition) const {
    for (const Detail::CompiledCondition& condition : transition.Conditions) {
        const Value& v = _values[static_cast<size_t>(condition.Parameter)];
        const ParameterType type = controller->Compiled().Parameters[static_cast<size_t>(condition.Parameter)].Type;
        const double number = type == ParameterType::Int ? static_cast<double>(v.Int) : static_cast<double>(v.Float);
        bool holds = false;
        switch (condition.Mode) {
            case ConditionMode::IsTrue: holds = v.Bool; break;
            case ConditionMode::IsFalse: holds = !v.Bool; break;
            // Strict on both sides: a value equal to the threshold is neither greater nor less.
            case ConditionMode::Greater: holds = number > condition.Threshold; break;
            case ConditionMode::Less: holds = number < condition.Threshold; break;
            // Compares whole numbers, with the threshold rounded to the nearest one, so 2.9
            // matches an Int of 3.
            case ConditionMode::Equal: holds = v.Int == static_cast<int32_t>(std::lround(condition.Threshold)); break;
            case ConditionMode::NotEqual: holds = v.Int != static_cast<int32_t>(std::lround(condition.Threshold)); break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const Detail::CompiledTransition& transition) const {
    if (!transition.HasExitTime) return true;
    const Detail::CompiledController& compiled = controller->Compiled();
    const Detail::CompiledState& state = compiled.States[static_cast<size_t>(_current.State)];
    const double length = state.Clip >= 0 ? compiled.Clips[static_cast<size_t>(state.Clip)].Length : 0.0;
    if (length <= 0.0) return true;  // nothing to wait for
    // Exit times are measured in clip lengths, not seconds.
    const double now = _current.Time / length;
    const double exit = transition.ExitTime;
    // Here the test stays true once reached, so the conditions may come true later. In a looping
    // state an exit time of 2.5 means two and a half loops.
    if (!state.Loop || exit >= 1.0) return now + kTimeSlack >= exit;
    // Looping, exit point inside the clip: each time the play head passes it.
    const double before = _current.Previous / length;
    // True only in the step that crosses the point. With exit 0.75, a step from 0.7 to 0.8 gives
    // floor 0 against -1 and passes; from 0.8 to 0.9 both are 0. If the conditions fail in that
    // frame, the next chance comes one loop later, at 1.75.
    return std::floor(now - exit + kTimeSlack) > std::floor(before - exit + kTimeSlack);
}

// Fires at most one transition per call. Those from any state go first, then the current state's
// own, each in list order, so the first match wins.
bool Animator::EvaluateTransitions() {
    const Detail::CompiledController& compiled = controller->Compiled();
    auto tryFire = [&](int32_t index) {
        const Detail::CompiledTransition& t = compiled.Transitions[static_cast<size_t>(index)];
        // A negative From marks a transition from any state. Without this check, one whose
        // condition stays true would restart its own target again and again.
        if (t.From < 0 && t.To == _current.State && !t.CanTransitionToSelf) return false;
        // Both tests come before anything is changed, so a trigger raised too early stays up until
        // the exit time is reached.
        if (!ExitTimeReached(t) || !ConditionsHold(t)) return false;
        // The transition consumes the triggers it tested.
        for (const Detail::CompiledCondition& condition : t.Conditions)
            if (compiled.Parameters[static_cast<size_t>(condition.Parameter)].Type == ParameterType::Trigger)
                _values[static_cast<size_t>(condition.Parameter)].Bool = false;
        // A zero duration is a plain cut. It also means ApplyPose never divides by a zero blend
        // duration.
        if (t.Duration > 0.f) {
            // Must be saved before Enter overwrites _current.
            _previous = _current;
            _blending = true;
            _blendElapsed = 0.0;
            _blendDuration = t.Duration;
        }
        // The new state starts at time 0 and first moves in the next Advance; time left over from
        // this step is not carried into it.
        Enter(t.To);
        return true;
    };
    for (const int32_t index : compiled.AnyStateTransitions)
        if (tryFire(index)) return true;
    for (const int32_t index : compiled.States[static_cast<size_t>(_current.State)].Transitions)
        if (tryFire(index)) return true;
    return false;
}

// ------------------------------------------------------------------ pose

void Animator::SamplePose(const Playing& playing, std::vector<Vector3>& positions, std::vector<Quaternion>& rotations,
                          std::vector<Vector3>& scales) const {
    // What the clip does not animate stays at the default pose.
    for (size_t i = 0; i < _bound.size(); ++i) {
        positions[i] = _bound[i].DefaultPosition;
        rotations[i] = _bound[i].DefaultRotation;
        scales[i] = _bound[i].DefaultScale;
    }
    const Detail::CompiledController& compiled = controller->Compiled();
    const Detail::CompiledState& state = compiled.States[static_cast<size_t>(playing.State)];
    // A state without a clip shows the default pose filled in above.
    if (state.Clip < 0) return;
    const Detail::CompiledClip& clip = compiled.Clips[static_cast<size_t>(state.Clip)];
    const double length = clip.Length;
    // Looping time is wrapped into the clip here, so 2.5 with length 1 samples at 0.5. Without
    // looping, the last moment is held.
    const auto time = static_cast<float>(state.Loop && length > 0.0 ? std::fmod(playing.Time, length)
                                                                    : std::min(playing.Time, length));
    for (const Detail::CompiledTrack& track : clip.Tracks) {
        const auto b = static_cast<size_t>(track.Binding);
        // Checked per channel, so a track with rotation keys alone leaves the default position and
        // scale in place.
        if (!track.Position.Empty()) positions[b] = track.Position.Sample(time);
        if (!track.Rotation.Empty()) rotations[b] = track.Rotation.Sample(time);
        if (!track.Scale.Empty()) scales[b] = track.Scale.Sample(time);
    }
}

void Animator::ApplyPose() {
    SamplePose(_current, _positions, _rotations, _scales);
    if (_blending) {
        SamplePose(_previous, _blendPositions, _blendRotations, _blendScales);
        // The share of the new state: 0.1 into a blend of 0.4 gives 0.25, a quarter of the way
        // from the old pose to the new one.
        const auto w = static_cast<float>(std::clamp(_blendElapsed / _blendDuration, 0.0, 1.0));
        for (size_t i = 0; i < _bound.size(); ++i) {
            _positions[i] = _blendPositions[i] + (_positions[i] - _blendPositions[i]) * w;
            // Rotations are interpolated along the arc, which keeps them at unit length; a plain
            // mix like the one used for positions would not.
            _rotations[i] = glm::slerp(_blendRotations[i], _rotations[i], w);
            _scales[i] = _blendScales[i] + (_scales[i] - _blendScales[i]) * w;
        }
    }
    for (size_t i = 0; i < _bound.size(); ++i) {
        const BoundTransform& b = _bound[i];
        Transform* t = b.Target.Get();
        if (t == nullptr) continue;
        // Only what changed is written, so a still pose does not mark the transform as moved.
        if ((b.Channels & Detail::PositionChannel) && t->LocalPosition() != _positions[i]) t->SetLocalPosition(_positions[i]);
        // The channel test leaves rotations that the controller does not animate to game code,
        // even though the buffer holds a default for them.
        if ((b.Channels & Detail::RotationChannel) && t->LocalRotation() != _rotations[i]) t->SetLocalRotation(_rotations[i]);
        if ((b.Channels & Detail::ScaleChannel) && t->LocalScale() != _scales[i]) t->SetLocalScale(_scales[i]);
    }
}

// ------------------------------------------------------------------ events

void Animator::Deliver(const ClipEvent& event) {
    if (AnimationEvents::Dispatch(GetGameObject(), event.function)) return;
    // One warning per event name is enough for a clip that loops; Bind empties the list, so a new
    // binding may warn again.
    if (std::find(_unheard.begin(), _unheard.end(), event.function) != _unheard.end()) return;
    _unheard.push_back(event.function);
    Log::Warning(Format("Animator |{0}|: no component takes animation event |{1}|", GetGameObject().Path(),
                        event.function));
}

}  // namespace Platform::Animation

IRONVALE_REGISTER_COMPONENT(Platform::Animation::Animator)
