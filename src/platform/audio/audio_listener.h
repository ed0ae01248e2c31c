#pragma once
// The ears of the game. Sounds are not placed in space, so the listener's only job is the master
// volume (AudioListener::SetVolume), which applies whether or not a listener component exists.

#include "platform/assets/reflection.h"
#include "platform/core/component.h"

namespace Platform::Audio {

class AudioListener final : public Component {
public:
    IRONVALE_COMPONENT(AudioListener, Component)

    static void Reflect(Reflector& r) { Super::Reflect(r); }

    // 0..1 over every sound; clamped.
    [[nodiscard]] static float Volume() { return s_volume; }
    static void SetVolume(float value);

private:
    inline static thread_local float s_volume = 1.f;
};

}  // namespace Platform::Audio
