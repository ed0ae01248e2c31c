/*
 * Describes the sound table to the reflector and looks entries up in it. A lookup walks the list,
 * hashes each name and compares it with the enum value, so renaming an element breaks its link to
 * the enum. A returned pointer aims into the vector and lasts only while that vector is unchanged.
 */
#include "framework/sound_settings.h"

#include "framework/debug_system.h"
#include "framework/string_hash.h"
#include "platform/core/format.h"

namespace Keystack::Systems::Sound {

void SoundElement::Reflect(Platform::Reflector& r) {
    r.Field("name", &SoundElement::name);
    r.Field("clips", &SoundElement::clips);
    r.Field("volume", &SoundElement::volume, Platform::FieldRange::Between(0.0, 1.0));
    // Multiplied by the clip's length when the sound plays: 0.2 on a 2-second clip gives 0.4
    // seconds.
    r.Field("repeatLatency", &SoundElement::repeatLatency, Platform::FieldRange::Between(0.0, 60.0));
}

void MusicElement::Reflect(Platform::Reflector& r) {
    r.Field("name", &MusicElement::name);
    r.Field("musicClip", &MusicElement::musicClip);
}

void SoundSettings::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("minFXLatency", &SoundSettings::minFXLatency, Platform::FieldRange::Between(0.0, 60.0));
    r.Field("maxFXLatency", &SoundSettings::maxFXLatency, Platform::FieldRange::Between(0.0, 60.0));
    // Zero is allowed; the fade in SoundSystem tests for it before dividing.
    r.Field("musicFadeOutLength", &SoundSettings::musicFadeOutLength, Platform::FieldRange::Between(0.0, 60.0));
    r.Field("minFadeVolumeMultiplier", &SoundSettings::minFadeVolumeMultiplier, Platform::FieldRange::Between(0.0, 1.0));
    r.Field("sounds", &SoundSettings::sounds);
    r.Field("music", &SoundSettings::music);
}

const SoundElement* SoundSettings::GetSoundElement(Sound type) const {
    for (const SoundElement& element : sounds)
        if (Miscellaneous::StringHash(element.name) == static_cast<int32_t>(type)) return &element;
    Debugging::DebugSystem::LogError(Platform::Format("SoundSettings - Не найден звук типа {0}!", IdentifierName(type)));
    return nullptr;
}

// None has no case of its own: it is searched for like another value and logs the error when no
// name hashes to 0.
const MusicElement* SoundSettings::GetMusicElement(Music type) const {
    for (const MusicElement& element : music)
        if (Miscellaneous::StringHash(element.name) == static_cast<int32_t>(type)) return &element;
    Debugging::DebugSystem::LogError(Platform::Format("SoundSettings - Не найдена музыка типа {0}!", IdentifierName(type)));
    return nullptr;
}

}  // namespace Keystack::Systems::Sound

IRONVALE_REGISTER_ASSET(Keystack::Systems::Sound::SoundSettings)
