#pragma once
// A one-shot sound object: its audio source is switched on only while sound is on, and the
// object goes away after destroyTime seconds either way.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"

namespace Ironvale {

class PlaySound final : public Platform::Component {
public:
    IRONVALE_COMPONENT(PlaySound, Platform::Component)

    static void Reflect(Platform::Reflector& r);  // destroyTime

    float destroyTime = 2.f;  // seconds

protected:
    void Awake() override;
};

}  // namespace Ironvale
