/*
 * Passes an animation clip's named call on to the subscribers of OAnimationAttackEvent; renaming
 * ThisUnitAttackHit would break clips that call it by name.
 */
#include "customizer/animation_events_listener.h"

#include "platform/animation/animation_events.h"
#include "platform/assets/reflection.h"

namespace Ironvale {

void AnimationEventsListener::ThisUnitAttackHit() { OAnimationAttackEvent.Invoke(AnimationAttackEventArgs{}); }

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::AnimationEventsListener)
IRONVALE_ANIMATION_EVENT(Ironvale::AnimationEventsListener, ThisUnitAttackHit)
