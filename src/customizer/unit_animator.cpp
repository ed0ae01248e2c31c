/*
 * Passes animation state from the unit to the animators of its current model, and passes the
 * attack event back the other way through a listener on the first animator's object. The animators
 * are held by refs that can turn null, so they are tested at each use. A change of model needs the
 * order SaveState, UpdateAnimators, LoadState: the first reads the old animators, the second
 * replaces the list, and the third writes to the new ones.
 */
#include "customizer/unit_animator.h"

#include "platform/assets/reflection.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace Ironvale {

using Platform::Animation::Animator;
using Platform::Animation::ParameterType;

void UnitAnimator::SetSpeed(float speed) {
    for (auto& a : _animators)
        if (Animator* animator = a.Get()) animator->SetFloat(SpeedId, speed);
}
void UnitAnimator::SetAttacking() {
    for (auto& a : _animators)
        if (Animator* animator = a.Get()) animator->SetBool(AttackingId, true);
}
// The attack parameter is a bool that SetAttacking leaves on, so attacking lasts until this call.
void UnitAnimator::UnSetAttacking() {
    for (auto& a : _animators)
        if (Animator* animator = a.Get()) animator->SetBool(AttackingId, false);
}
void UnitAnimator::SetHit() {
    for (auto& a : _animators)
        if (Animator* animator = a.Get()) animator->SetTrigger(HitId);
}
void UnitAnimator::SetDead() {
    for (auto& a : _animators)
        if (Animator* animator = a.Get()) animator->SetBool(DeadId, true);
}
void UnitAnimator::SetDance() {
    for (auto& a : _animators)
        if (Animator* animator = a.Get()) animator->SetBool(DanceId, true);
}

// Animators that have gone are skipped, so the result can be shorter than the stored list and
// holds no null.
std::vector<Animator*> UnitAnimator::Animators() const {
    std::vector<Animator*> out;
    out.reserve(_animators.size());
    for (const auto& a : _animators)
        if (Animator* animator = a.Get()) out.push_back(animator);
    return out;
}

// The listener may have gone with its model, hence the test before unsubscribing. Both members are
// reset either way, which makes a repeated call do nothing.
void UnitAnimator::Unlisten() {
    if (AnimationEventsListener* old = _animationEventsListener.Get())
        old->OAnimationAttackEvent.Unsubscribe(_listenerSubscription);
    _listenerSubscription = {};
    _animationEventsListener = nullptr;
}

void UnitAnimator::UpdateAnimators(const std::vector<Animator*>& animators) {
    _animators.clear();
    for (Animator* animator : animators)
        if (animator != nullptr) _animators.emplace_back(animator);
    // Must come before the new subscription. If the same animators are passed twice, the same
    // listener component is found again, and without this one attack would be reported twice.
    Unlisten();
    if (_animators.empty()) return;
    // Nulls were filtered out above, so the first ref is used without a test.
    Platform::GameObject& first = _animators.front()->GetGameObject();
    AnimationEventsListener* listener = first.GetComponent<AnimationEventsListener>();
    if (listener == nullptr) listener = &first.AddComponent<AnimationEventsListener>();
    _animationEventsListener = listener;
    _listenerSubscription = listener->OAnimationAttackEvent.Subscribe(this, &UnitAnimator::OnListenerAttack);
}

void UnitAnimator::OnListenerAttack(const AnimationAttackEventArgs&) { OnAnimationAttackEvent.Invoke(); }

SavedParameterValuer UnitAnimator::GetParameterValue(const Animator& animator,
                                                     const Platform::Animation::AnimatorParameter& parameter) {
    SavedParameterValuer saved;
    saved.Name = parameter.Name;
    saved.ParameterType = parameter.Type;
    switch (parameter.Type) {
        case ParameterType::Float: saved.FloatValue = animator.GetFloat(parameter.Id); break;
        case ParameterType::Int: saved.IntValue = animator.GetInteger(parameter.Id); break;
        // A trigger is read and restored through the bool calls, so one that is set but not yet
        // used up carries over to the new model.
        case ParameterType::Bool:
        case ParameterType::Trigger: saved.BoolValue = animator.GetBool(parameter.Id); break;
    }
    return saved;
}

void UnitAnimator::SetParameterValue(Animator& animator, const SavedParameterValuer& saved) {
    switch (saved.ParameterType) {
        case ParameterType::Float: animator.SetFloat(saved.Name, saved.FloatValue); return;
        case ParameterType::Int: animator.SetInteger(saved.Name, saved.IntValue); return;
        case ParameterType::Bool:
        case ParameterType::Trigger: animator.SetBool(saved.Name, saved.BoolValue); return;
    }
    // Reached only by a type value outside the enum, as the cases above return.
    Platform::Log::Error(Platform::Format("[UNIT] Parameter |{0}| has an unknown type |{1}|", saved.Name,
                                          static_cast<int32_t>(saved.ParameterType)));
}

// The first animator speaks for the whole model, because the setters give the same values to them
// all. The old values are cleared first, so with no animator to read there is nothing for
// LoadState to restore.
void UnitAnimator::SaveState() {
    _savedParameterValuers.clear();
    if (_animators.empty()) return;
    const Animator* first = _animators.front().Get();
    if (first == nullptr) return;
    for (const auto& parameter : first->Parameters()) _savedParameterValuers.push_back(GetParameterValue(*first, parameter));
}

// If the first old animator had speed 1.5, each live animator of the new model gets 1.5, however
// many there are. The saved values stay, so the call can be repeated.
void UnitAnimator::LoadState() {
    for (auto& a : _animators) {
        Animator* animator = a.Get();
        if (animator == nullptr) continue;
        for (const auto& saved : _savedParameterValuers) SetParameterValue(*animator, saved);
    }
}

void UnitAnimator::OnDestroy() { Unlisten(); }

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::UnitAnimator)
