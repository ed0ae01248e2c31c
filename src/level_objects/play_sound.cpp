/*
 * Decides once, on waking, whether the audio source may play, and at the same moment schedules the
 * object's removal.
 */
#include "level_objects/play_sound.h"

#include "framework/sound_system.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace Ironvale {

void PlaySound::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("destroyTime", &PlaySound::destroyTime, Platform::FieldRange::Between(0.0, 3600.0));
}

// Without a SoundSystem the source is switched off as well. A later change of the sound setting
// does not reach this object.
void PlaySound::Awake() {
    const auto* sound = Keystack::Systems::Sound::SoundSystem::Instance();
    if (auto* source = GetComponent<Platform::Audio::AudioSource>())
        source->SetEnabled(sound != nullptr && sound->SoundOn());
    Platform::Object::Destroy(&GetGameObject(), destroyTime);
}

}  // namespace Ironvale

IRONVALE_REGISTER_COMPONENT(Ironvale::PlaySound)
