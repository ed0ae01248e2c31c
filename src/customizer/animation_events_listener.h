#pragma once
// Sits on the object of a unit's first animator and turns the attack clip's event into a call
// the unit's animation driver hears.

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace Ironvale {

// Carries nothing: the hit itself is the news.
struct AnimationAttackEventArgs {};
using AnimationAttackEvent = Platform::Event<const AnimationAttackEventArgs&>;

class AnimationEventsListener final : public Platform::Component {
public:
    IRONVALE_COMPONENT(AnimationEventsListener, Platform::Component)

    AnimationAttackEvent OAnimationAttackEvent;

    // Called by name from the attack clip, at the frame of the strike.
    void ThisUnitAttackHit();
};

}  // namespace Ironvale
