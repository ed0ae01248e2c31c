/*
 * Turns authored controller content into the index-based form kept in _compiled, and looks up and
 * samples what that form holds. The Reflect functions tie content keys to fields; once those are
 * filled, OnLoaded resolves names to indexes, drops or repairs bad pieces and swaps the result in.
 * Its passes depend on each other: clips come before the states that play them, and parameters and
 * states before the transitions that name them. FindParameter, FindState and the Sample methods
 * work on compiled data alone, so they see nothing of later edits to the authored fields until
 * OnLoaded runs again.
 */
#include "platform/animation/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/assets/reflection.h"
#include "platform/core/log.h"

IRONVALE_ENUM_NAMES(Platform::Animation::ParameterType, Float, Int, Bool, Trigger)
IRONVALE_ENUM_NAMES(Platform::Animation::ConditionMode, IsTrue, IsFalse, Greater, Less, Equal, NotEqual)

namespace Platform::Animation {

// Ids use the full 32 bits, so they can be negative: an empty name leaves the start value
// 2166136261, which becomes -2128831035 as an int32_t. A negative id is therefore no sign of a
// missing parameter.
int32_t ParameterId(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (const char c : name) {
        // The cast keeps bytes from 128 up from being sign-extended, which would flip the upper
        // bits of the hash where char is signed and give other ids than where it is unsigned.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

// ------------------------------------------------------------------ content fields

void ParameterDefinition::Reflect(Reflector& r) {
    // The quoted names are the keys used in content files, so renaming one stops existing content
    // from filling that field.
    r.Field("name", &ParameterDefinition::name);
    r.Field("type", &ParameterDefinition::type);
    r.Field("defaultFloat", &ParameterDefinition::defaultFloat);
    r.Field("defaultInt", &ParameterDefinition::defaultInt);
    r.Field("defaultBool", &ParameterDefinition::defaultBool);
}

void Vector3Key::Reflect(Reflector& r) {
    r.Field("time", &Vector3Key::time);
    r.Field("value", &Vector3Key::value);
}

void TransformTrack::Reflect(Reflector& r) {
    r.Field("path", &TransformTrack::path);
    r.Field("position", &TransformTrack::position);
    // Registered as Euler degrees like the other two channels; the quaternions are made later, in
    // OnLoaded.
    r.Field("rotation", &TransformTrack::rotation);
    r.Field("scale", &TransformTrack::scale);
}

void ClipEvent::Reflect(Reflector& r) {
    r.Field("time", &ClipEvent::time);
    r.Field("function", &ClipEvent::function);
}

void AnimationClip::Reflect(Reflector& r) {
    r.Field("name", &AnimationClip::name);
    r.Field("length", &AnimationClip::length);
    r.Field("tracks", &AnimationClip::tracks);
    r.Field("events", &AnimationClip::events);
}

void AnimatorState::Reflect(Reflector& r) {
    r.Field("name", &AnimatorState::name);
    r.Field("clip", &AnimatorState::clip);
    r.Field("speed", &AnimatorState::speed);
    r.Field("loop", &AnimatorState::loop);
}

void TransitionCondition::Reflect(Reflector& r) {
    r.Field("parameter", &TransitionCondition::parameter);
    r.Field("mode", &TransitionCondition::mode);
    r.Field("threshold", &TransitionCondition::threshold);
}

void AnimatorTransition::Reflect(Reflector& r) {
    r.Field("from", &AnimatorTransition::from);
    r.Field("anyState", &AnimatorTransition::anyState);
    r.Field("to", &AnimatorTransition::to);
    r.Field("conditions", &AnimatorTransition::conditions);
    r.Field("hasExitTime", &AnimatorTransition::hasExitTime);
    r.Field("exitTime", &AnimatorTransition::exitTime);
    r.Field("duration", &AnimatorTransition::duration);
    r.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

void AnimatorController::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("parameters", &AnimatorController::parameters);
    r.Field("defaultState", &AnimatorController::defaultState);
    r.Field("states", &AnimatorController::states);
    r.Field("transitions", &AnimatorController::transitions);
    r.Field("clips", &AnimatorController::clips);
}

// ------------------------------------------------------------------ sampling

namespace Detail {

namespace {
// Index of the last key at or before `time` (keys are in time order and not empty).
size_t KeyBefore(const std::vector<float>& times, float time) {
    // upper_bound finds the first key after `time`, so the one before it is the answer. With keys
    // at 0, 0.4 and 0.8 and time 0.4 it points at index 2 and the result is 1. Of several keys at
    // the same time the last is chosen.
    const auto it = std::upper_bound(times.begin(), times.end(), time);
    // Without the test for begin, a time before the first key would wrap the unsigned index
    // around.
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}
}  // namespace

// Needs at least one key, since front() and back() are undefined on an empty vector; callers check
// Empty() first or know the channel has keys.
Vector3 Vector3Keys::Sample(float time) const {
    if (time <= Times.front()) return Values.front();
    // Holding the end values also guarantees that key i + 1 exists below.
    if (time >= Times.back()) return Values.back();
    const size_t i = KeyBefore(Times, time);
    const float span = Times[i + 1] - Times[i];
    // With keys 1 at 0 s and 3 at 0.4 s, time 0.1 gives t = 0.25 and the value 1.5.
    const float t = span > 0.f ? (time - Times[i]) / span : 1.f;
    return Values[i] + (Values[i + 1] - Values[i]) * t;
}

Quaternion RotationKeys::Sample(float time) const {
    if (time <= Times.front()) return Values.front();
    if (time >= Times.back()) return Values.back();
    const size_t i = KeyBefore(Times, time);
    const float span = Times[i + 1] - Times[i];
    const float t = span > 0.f ? (time - Times[i]) / span : 1.f;
    // slerp turns at an even rate along the shorter arc. Keys at 0 and 270 degrees about one axis
    // therefore turn 90 degrees backwards, and 0 to 360 does not turn at all; larger turns need
    // keys in between.
    return glm::slerp(Values[i], Values[i + 1], t);
}

}  // namespace Detail

// ------------------------------------------------------------------ checking and indexing

std::string AnimatorController::Label() const { return AssetPath().empty() ? std::string("(made in code)") : AssetPath(); }

// The result indexes Compiled().Parameters and holds only until the next OnLoaded, which may
// number the parameters differently. Before the first OnLoaded the list is empty and every id
// gives -1.
int32_t AnimatorController::FindParameter(int32_t id) const {
    const auto& list = _compiled.Parameters;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Id == id) return static_cast<int32_t>(i);
    return -1;
}

// Names must match exactly. States that OnLoaded left out are not found, and neither is an empty
// name, since unnamed states are dropped.
int32_t AnimatorController::FindState(std::string_view name) const {
    const auto& list = _compiled.States;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

namespace {

// A mismatch costs the whole transition in OnLoaded, not just the condition: a trigger tested with
// IsFalse or a float tested with Equal leaves it out.
bool ModeFits(ConditionMode mode, ParameterType type) {
    switch (type) {
        case ParameterType::Bool: return mode == ConditionMode::IsTrue || mode == ConditionMode::IsFalse;
        case ParameterType::Trigger: return mode == ConditionMode::IsTrue;
        case ParameterType::Float: return mode == ConditionMode::Greater || mode == ConditionMode::Less;
        case ParameterType::Int:
            return mode == ConditionMode::Greater || mode == ConditionMode::Less || mode == ConditionMode::Equal ||
                   mode == ConditionMode::NotEqual;
    }
    return false;
}

// Keys in time order; out-of-order content is sorted (stably) with a warning.
template <class Key>
std::vector<Key> Ordered(const std::vector<Key>& keys, const std::string& where) {
    // Works on a copy, so the authored keys keep their file order. KeyBefore's binary search and
    // the reading of the last key as the latest both rely on the order made here.
    std::vector<Key> sorted = keys;
    if (!std::is_sorted(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) { return a.time < b.time; })) {
        Log::Warning(Format("{0}: keys are not in time order; sorted", where));
        // Stability matters for keys at equal times: their file order decides which value holds
        // before the jump and which after it.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    }
    return sorted;
}

}  // namespace

void AnimatorController::OnLoaded() {
    // Everything is built in a local object, so a repeated call starts from nothing and _compiled
    // stays whole until the end.
    Detail::CompiledController c;
    const std::string label = "Animator controller |" + Label() + "|";

    for (const ParameterDefinition& p : parameters) {
        const int32_t id = ParameterId(p.name);
        // Compares ids rather than names, because FindParameter could only ever reach the first of
        // two parameters sharing an id. The first definition wins.
        const auto clash = std::find_if(c.Parameters.begin(), c.Parameters.end(),
                                        [&](const AnimatorParameter& q) { return q.Id == id; });
        if (p.name.empty() || clash != c.Parameters.end()) {
            Log::Error(Format("{0}: parameter |{1}| is unnamed or defined twice; left out", label, p.name));
            continue;
        }
        c.Parameters.push_back({p.name, id, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    }

    // Clips, and the transforms they animate (one binding per distinct path).
    for (const AnimationClip& clip : clips) {
        // Tested before the tracks are read, so a dropped clip adds no bindings and no channels.
        if (std::any_of(c.Clips.begin(), c.Clips.end(), [&](const auto& k) { return k.Name == clip.name; })) {
            Log::Error(Format("{0}: clip |{1}| is defined twice; the first is kept", label, clip.name));
            continue;
        }
        const std::string where = label + " clip |" + clip.name + "|";
        Detail::CompiledClip compiled;
        compiled.Name = clip.name;
        float lastTime = 0.f;
        for (const TransformTrack& track : clip.tracks) {
            auto binding = std::find_if(c.Bindings.begin(), c.Bindings.end(),
                                        [&](const Detail::Binding& b) { return b.Path == track.path; });
            // insert may move the vector's storage, so the iterator is replaced by the one it
            // returns. The track stores an index, which stays right as later paths are appended.
            if (binding == c.Bindings.end()) binding = c.Bindings.insert(c.Bindings.end(), {track.path, 0});
            Detail::CompiledTrack t;
            t.Binding = static_cast<int32_t>(binding - c.Bindings.begin());
            for (const Vector3Key& k : Ordered(track.position, where)) {
                t.Position.Times.push_back(k.time);
                t.Position.Values.push_back(k.value);
            }
            for (const Vector3Key& k : Ordered(track.rotation, where)) {
                t.Rotation.Times.push_back(k.time);
                t.Rotation.Values.push_back(Math::Euler(k.value));
            }
            for (const Vector3Key& k : Ordered(track.scale, where)) {
                t.Scale.Times.push_back(k.time);
                t.Scale.Values.push_back(k.value);
            }
            // Bits add up over all clips: if one clip moves a path and another rotates it, the
            // binding ends with 1 | 2 = 3.
            if (!t.Position.Empty()) binding->Channels |= Detail::PositionChannel;
            if (!t.Rotation.Empty()) binding->Channels |= Detail::RotationChannel;
            if (!t.Scale.Empty()) binding->Channels |= Detail::ScaleChannel;
            for (const auto* keys : {&t.Position.Times, &t.Rotation.Times, &t.Scale.Times})
                if (!keys->empty()) lastTime = std::max(lastTime, keys->back());
            compiled.Tracks.push_back(std::move(t));
        }
        compiled.Events = Ordered(clip.events, where);
        if (!compiled.Events.empty()) lastTime = std::max(lastTime, compiled.Events.back().time);
        // A length of zero or less is replaced by the latest key or event: a last key at 0.4 and
        // an event at 0.5 give 0.5. A positive length is taken as it is, even when keys lie beyond
        // it.
        compiled.Length = clip.length > 0.f ? clip.length : lastTime;
        for (ClipEvent& e : compiled.Events) {
            if (e.time < 0.f || e.time > compiled.Length) {
                Log::Warning(Format("{0}: event |{1}| at |{2}| s lies outside the clip; held at its edge", where,
                                    e.function, e.time));
                // Clamping keeps the events in time order. In a clip of 0.8 s, an event at 1.0
                // moves to 0.8.
                e.time = std::clamp(e.time, 0.f, compiled.Length);
            }
        }
        c.Clips.push_back(std::move(compiled));
    }

    for (const AnimatorState& s : states) {
        if (s.name.empty() ||
            std::any_of(c.States.begin(), c.States.end(), [&](const auto& k) { return k.Name == s.name; })) {
            Log::Error(Format("{0}: state |{1}| is unnamed or defined twice; left out", label, s.name));
            continue;
        }
        Detail::CompiledState state;
        state.Name = s.name;
        state.Loop = s.loop;
        state.Speed = s.speed;
        // Written as a negated test so that NaN, which fails every comparison, is refused too.
        if (!(s.speed >= 0.f)) {
            Log::Error(Format("{0}: state |{1}| has speed |{2}|; it must not be negative, 1 is used", label, s.name,
                              s.speed));
            state.Speed = 1.f;
        }
        if (!s.clip.empty()) {
            const auto clip = std::find_if(c.Clips.begin(), c.Clips.end(), [&](const auto& k) { return k.Name == s.clip; });
            if (clip == c.Clips.end()) {
                Log::Error(Format("{0}: state |{1}| plays unknown clip |{2}|; it holds the default pose", label, s.name,
                                  s.clip));
            } else {
                // Clip stays -1 when no clip is named or the named one is unknown; the state
                // itself is kept either way, so transitions to it still resolve.
                state.Clip = static_cast<int32_t>(clip - c.Clips.begin());
            }
        }
        c.States.push_back(std::move(state));
    }
    // Searches the compiled states, so it can be called only after the loop above. Indexes differ
    // from the authored ones once a state is dropped: Idle, an unnamed one and Attack compile to
    // Idle 0 and Attack 1.
    auto stateIndex = [&](const std::string& name) -> int32_t {
        for (size_t i = 0; i < c.States.size(); ++i)
            if (c.States[i].Name == name) return static_cast<int32_t>(i);
        return -1;
    };

    for (size_t n = 0; n < transitions.size(); ++n) {
        const AnimatorTransition& t = transitions[n];
        // `n` is the position in the authored list, which helps find the entry in the content; the
        // compiled index can be lower after earlier ones were left out.
        const std::string what = Format("{0}: transition |{1}| ({2} → {3})", label, n,
                                        t.anyState ? std::string("any state") : t.from, t.to);
        Detail::CompiledTransition compiled;
        compiled.From = t.anyState ? -1 : stateIndex(t.from);
        compiled.To = stateIndex(t.to);
        // -1 in From means any state but is also what a failed lookup gives, so anyState has to be
        // tested to tell them apart.
        if ((!t.anyState && compiled.From < 0) || compiled.To < 0) {
            Log::Error(what + " names an unknown state; left out");
            continue;
        }
        bool usable = true;
        for (const TransitionCondition& condition : t.conditions) {
            const int32_t p = [&] {
                for (size_t i = 0; i < c.Parameters.size(); ++i)
                    if (c.Parameters[i].Name == condition.parameter) return static_cast<int32_t>(i);
                return -1;
            }();
            if (p < 0) {
                Log::Error(Format("{0} tests unknown parameter |{1}|; left out", what, condition.parameter));
                usable = false;
                break;
            }
            if (!ModeFits(condition.mode, c.Parameters[static_cast<size_t>(p)].Type)) {
                Log::Error(Format("{0} tests parameter |{1}| in a way its type does not allow; left out", what,
                                  condition.parameter));
                usable = false;
                break;
            }
            compiled.Conditions.push_back({p, condition.mode, condition.threshold});
        }
        // A transition with a bad condition is dropped whole; keeping the remaining conditions
        // would let it fire more easily than authored.
        if (!usable) continue;
        compiled.HasExitTime = t.hasExitTime;
        compiled.ExitTime = std::max(t.exitTime, 0.f);
        compiled.Duration = std::max(t.duration, 0.f);
        compiled.CanTransitionToSelf = t.canTransitionToSelf;
        // Taken before the push below, so it is the index this transition is about to get.
        // Appending in this order keeps each list in file order.
        const auto index = static_cast<int32_t>(c.Transitions.size());
        if (compiled.From < 0) c.AnyStateTransitions.push_back(index);
        else c.States[static_cast<size_t>(compiled.From)].Transitions.push_back(index);
        c.Transitions.push_back(std::move(compiled));
    }

    if (!c.States.empty()) {
        // An empty name picks the first state that was kept, which need not be the first one
        // authored.
        c.DefaultState = defaultState.empty() ? 0 : stateIndex(defaultState);
        if (c.DefaultState < 0) {
            Log::Error(Format("{0}: default state |{1}| does not exist; |{2}| is used", label, defaultState,
                              c.States.front().Name));
            c.DefaultState = 0;
        }
    } else if (!defaultState.empty()) {
        Log::Error(Format("{0}: default state |{1}| does not exist; the controller has no states", label, defaultState));
    }
    // Ends the life of the old compiled lists, so references taken from Compiled() earlier must
    // not be used after this.
    _compiled = std::move(c);
    static uint64_t generations = 0;
    // Counting starts at 1, which leaves 0 for a controller that has not been through OnLoaded.
    _generation = ++generations;
}

}  // namespace Platform::Animation

IRONVALE_REGISTER_ASSET(Platform::Animation::AnimatorController)
