#pragma once
// The sound table: clips per effect and music per track, found by the hash of their names, and
// the queue's spacing and staleness limits and the music fade.

#include <string>
#include <vector>

#include "framework/sound.h"
#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/ref.h"

namespace Keystack::Systems::Sound {

struct SoundElement {
    std::string name;  // its hash is the Sound value this element serves
    std::vector<Platform::Ref<Platform::Audio::AudioClip>> clips;  // one picked at random per play
    float volume = 1.f;
    float repeatLatency = 0.2f;  // the repeat window, as a fraction of the clip's length

    static void Reflect(Platform::Reflector& r);
};

struct MusicElement {
    std::string name;
    Platform::Ref<Platform::Audio::AudioClip> musicClip;

    static void Reflect(Platform::Reflector& r);
};

class SoundSettings final : public Platform::SettingsAsset {
public:
    IRONVALE_ASSET(SoundSettings, Platform::SettingsAsset)
    static void Reflect(Platform::Reflector& r);

    float minFXLatency = 0.1f;
    float maxFXLatency = 0.5f;
    float musicFadeOutLength = 1.5f;
    float minFadeVolumeMultiplier = 0.2f;
    std::vector<SoundElement> sounds;
    std::vector<MusicElement> music;

    // The first element whose name hashes to the value; null and an error line when none does.
    [[nodiscard]] const SoundElement* GetSoundElement(Sound type) const;
    [[nodiscard]] const MusicElement* GetMusicElement(Music type) const;
};

}  // namespace Keystack::Systems::Sound
