#pragma once
// A unit's animation driver: sets the five parameters on every animator of the worn skin, hands
// the attack clip's event on to the unit, and carries the parameter values across a change of
// skin (SaveState before the old model goes, LoadState once the new one is bound).

#include <cstdint>
#include <string>
#include <vector>

#include "customizer/animation_events_listener.h"
#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Ironvale {

struct SavedParameterValuer {
    std::string Name;
    Platform::Animation::ParameterType ParameterType = Platform::Animation::ParameterType::Float;
    // Only the member of ParameterType is meaningful (bool for triggers: whether set).
    float FloatValue = 0.f;
    int32_t IntValue = 0;
    bool BoolValue = false;
};

class UnitAnimator final : public Platform::Component {
public:
    IRONVALE_COMPONENT(UnitAnimator, Platform::Component)

    static inline const int32_t SpeedId = Platform::Animation::ParameterId("speed");
    static inline const int32_t AttackingId = Platform::Animation::ParameterId("attacking");
    static inline const int32_t DanceId = Platform::Animation::ParameterId("dance");
    static inline const int32_t HitId = Platform::Animation::ParameterId("hit");
    static inline const int32_t DeadId = Platform::Animation::ParameterId("dead");

    // Once per attack hit; the unit deals its damage on it.
    Platform::Event<> OnAnimationAttackEvent;

    void SetSpeed(float speed);
    void SetAttacking();
    void UnSetAttacking();
    void SetHit();
    void SetDead();
    void SetDance();

    [[nodiscard]] std::vector<Platform::Animation::Animator*> Animators() const;
    // The worn skin's animators; the event listener goes on the first one's object.
    void UpdateAnimators(const std::vector<Platform::Animation::Animator*>& animators);
    void SaveState();
    void LoadState();
    [[nodiscard]] const std::vector<SavedParameterValuer>& SavedState() const { return _savedParameterValuers; }

    [[nodiscard]] static SavedParameterValuer GetParameterValue(const Platform::Animation::Animator& animator,
                                                                const Platform::Animation::AnimatorParameter& parameter);
    static void SetParameterValue(Platform::Animation::Animator& animator, const SavedParameterValuer& saved);

protected:
    void OnDestroy() override;

private:
    void OnListenerAttack(const AnimationAttackEventArgs& args);
    void Unlisten();

    std::vector<Platform::Ref<Platform::Animation::Animator>> _animators;
    Platform::Ref<AnimationEventsListener> _animationEventsListener;
    Platform::Subscription _listenerSubscription;
    std::vector<SavedParameterValuer> _savedParameterValuers;
};

}  // namespace Ironvale
