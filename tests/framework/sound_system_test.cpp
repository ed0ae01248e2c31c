/*
 * Checks the sound service over a silent audio backend: names and hashes, the effect queue, the
 * stored switches, music fades, click sounds and the shipped table. Queued effects go from
 * PlaySound into a waiting list that the frames empty one at a time onto the fx source, while
 * combo sounds go straight to their own source and music runs on separate channels. The service
 * tests fill the settings table and the store first, call Start, and then move time only by
 * stepping the engine, comparing counts, clocks and volumes between frames.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/clickable_button_sound.h"
#include "framework/clickable_toggle_sound.h"
#include "framework/sound.h"
#include "framework/sound_settings.h"
#include "framework/sound_system.h"
#include "framework/string_hash.h"
#include "framework_types.h"
#include "platform/assets/asset_store.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"

namespace FrameworkTesting {
namespace {

using Keystack::Miscellaneous::StringHash;
using Keystack::Systems::Sound::IdentifierName;
using Keystack::Systems::Sound::Music;
using Keystack::Systems::Sound::Sound;
using Keystack::Systems::Sound::SoundElement;
using Keystack::Systems::Sound::SoundSettings;
using Keystack::Systems::Sound::SoundSystem;
using Platform::GameObject;
using Platform::LogLevel;
using Platform::Audio::AudioClip;
using Platform::Audio::AudioSource;

// ------------------------------------------------------------------ the hash and the names

// Every identifier, as the enumeration lists it (a new one cannot be missed), is the hash of its
// own name, computed here, not copied; the hash itself is checked against reference values below.
TEST(SoundNames, EverySoundIsTheHashOfItsName) {
    // Collects the values so that sorting can bring equal ones side by side, where one
    // adjacent_find is enough to find a clash.
    std::vector<int32_t> seen;
    for (const auto& [value, name] : Platform::EnumNames<Sound>::Values) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(static_cast<int32_t>(value), StringHash(std::string(name)));
        EXPECT_EQ(IdentifierName(value), name);
        seen.push_back(static_cast<int32_t>(value));
    }
    EXPECT_GE(seen.size(), 11u);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "two sounds share a value";
}

TEST(SoundNames, TheHashRunsOverUtf16UnitsAndStopsAtZero) {
    struct Case {
        const char* Name;
        std::string Utf8;
        int32_t Expected;
    };
    // The zero-unit case needs the explicit length 5, or the string would end at the zero before
    // reaching the hash; its result equals that of "AB". The last case is split into two literals
    // because a b directly after \x80 would be read as part of the escape.
    const Case cases[] = {
        {"empty", "", 371857150},
        {"one unit, no second stream", "A", 372029405},
        {"even length", "AB", -331290873},
        {"odd length", "ABC", -325606582},
        {"stops at a zero unit", std::string("AB\0CD", 5), -331290873},
        {"Cyrillic is one unit a letter", "звук", 2024486130},
        {"outside the basic plane is two units", "a\xF0\x9F\x98\x80" "b", -909217562},
    };
    for (const Case& c : cases) EXPECT_EQ(StringHash(c.Utf8), c.Expected) << c.Name;
    static_assert(StringHash(u"AB") == -331290873);
}

// ------------------------------------------------------------------ the service

// A sound service with its three channels over clips made here, and stored settings in a scratch
// directory. The service starts on the first Step.
struct SoundWorld : FrameworkWorld {
    ScratchDir dir;
    // Owns the clips. Each sits behind its own pointer, so the raw pointers handed to the table
    // stay valid when this vector grows.
    std::vector<std::unique_ptr<AudioClip>> clips;
    SoundSettings table;
    GameObject* object = nullptr;
    SoundSystem* system = nullptr;
    AudioSource* fx = nullptr;
    AudioSource* combo = nullptr;
    AudioSource* music = nullptr;

    // Builds the object asleep, so that the service has its sources and settings assigned before
    // it wakes. The three sources are children of that object and wake with it. EXPECT is used
    // because an ASSERT, which returns early, is not allowed in a constructor.
    SoundWorld() {
        EXPECT_TRUE(Platform::Prefs::Open(dir.Path));
        engine->AddModule(std::make_unique<Platform::Audio::AudioModule>(Platform::Audio::BackendChoice::Silent));
        object = &GameObject::CreateInactive("Sound");
        fx = &GameObject::Create("FX", &object->GetTransform()).AddComponent<AudioSource>();
        combo = &GameObject::Create("Combo", &object->GetTransform()).AddComponent<AudioSource>();
        music = &GameObject::Create("Music", &object->GetTransform()).AddComponent<AudioSource>();
        // Neither 0 nor the full 1, so tests can tell a restored volume from a reset one.
        music->SetVolume(0.8f);
        system = &object->AddComponent<SoundSystem>();
        system->FXSource = fx;
        system->ComboSequenceFxSource = combo;
        system->musicSource = music;
        system->settings = &table;
    }
    ~SoundWorld() { Platform::Prefs::Close(); }

    // Mono at 22050 samples a second: 3 s make 66150 samples, each with the same value, since the
    // tests built on it look at length and identity and not at content.
    AudioClip* Clip(float seconds) {
        clips.push_back(std::make_unique<AudioClip>(22050, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 22050), 1000)));
        return clips.back().get();
    }
    // The element is found by name, so it takes the identifier's own name. repeatLatency is a
    // share of the clip's length: 0.2 of a 0.5 s clip gives a window of 0.1 s.
    void Add(Sound sound, float seconds, float repeatLatency = 0.2f) {
        SoundElement element;
        element.name = IdentifierName(sound);
        element.clips.emplace_back(Clip(seconds));
        element.repeatLatency = repeatLatency;
        table.sounds.push_back(element);
    }
    // A music value of our own (the game's set holds only None) with its clip.
    Music Track(const std::string& name, float seconds) {
        // The value returned below is the hash of the name stored here, which is how the service
        // finds the entry again.
        table.music.push_back({name, Clip(seconds)});
        return static_cast<Music>(StringHash(name));
    }
    // Wakes the object and runs the first frame, in which the service starts. Stored settings and
    // table entries are put in place before this call.
    void Start() {
        object->SetActive(true);
        engine->Step();
    }
    // Runs frames until `done` or `limit` frames; the frames run.
    int RunUntil(const std::function<bool()>& done, int limit = 600) {
        int frames = 0;
        while (!done() && frames < limit) {
            engine->Step();
            ++frames;
        }
        return frames;
    }
};

struct SoundQueue : testing::Test, SoundWorld {};

// No frame runs between the requests, so nothing leaves the queue: ten with false leave one
// waiting, and two more with true bring it to three.
TEST_F(SoundQueue, ARequestForASoundAlreadyWaitingIsDroppedUnlessQueueingIsAllowed) {
    Add(Sound::UnitRunning, 3.f);
    Start();
    for (int i = 0; i < 10; ++i) system->PlaySound(Sound::UnitRunning, false);
    EXPECT_EQ(system->QueuedCount(), 1u);
    for (int i = 0; i < 2; ++i) system->PlaySound(Sound::UnitRunning, true);
    EXPECT_EQ(system->QueuedCount(), 3u);
}

TEST_F(SoundQueue, QueuedEffectsStartOneAtATimeAtLeastTheMinimumSpacingApart) {
    const Sound sounds[] = {Sound::MeleeHit, Sound::ArcherShoot, Sound::MageHit};
    for (Sound s : sounds) Add(s, 3.f);
    Start();
    const float queuedAt = Platform::Time::UnscaledTime();
    for (Sound s : sounds) system->PlaySound(s, false);
    std::vector<float> startedAt;
    std::vector<Sound> order;
    while (startedAt.size() < 3 && Platform::Time::FrameCount() < 200) {
        // The clips last 3 s, so one that ends does not hide one that starts, and a rise of one
        // means one start.
        const size_t before = fx->OneShotCount();
        engine->Step();
        ASSERT_LE(fx->OneShotCount(), before + 1) << "at most one queued effect starts a frame";
        if (fx->OneShotCount() == before + 1) {
            startedAt.push_back(Platform::Time::UnscaledTime());
            order.push_back(system->WorkingSound().sound);
        }
    }
    ASSERT_EQ(startedAt.size(), 3u);
    // Even the first effect waits for the spacing. The small tolerance absorbs float rounding, and
    // the upper bound below leaves two frames at 60 a second.
    EXPECT_GE(startedAt[0] - queuedAt, 0.1f - 1e-4f);
    EXPECT_LE(startedAt[0] - queuedAt, 0.1f + 1.f / 30.f) << "an effect into an empty queue starts after about the spacing";
    for (size_t i = 1; i < 3; ++i) EXPECT_GE(startedAt[i] - startedAt[i - 1], 0.1f - 1e-4f);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(order[i], sounds[i]) << "first in, first out";
}

struct StaleCase {
    const char* Name;
    bool Unscaled;
};

class SoundStaleness : public testing::TestWithParam<StaleCase>, public SoundWorld {};

// Each turn that shortens the queue must either start an effect or drop it. The test works out
// staleness by itself, from the unscaled clock and the common time of queueing, and expects a
// start unless the effect is scaled and has waited more than 0.5 s.
TEST_P(SoundStaleness, ScaledEffectsThatWaitedTooLongAreDroppedUnscaledOnesNever) {
    const StaleCase& c = GetParam();
    // Six spaced 0.1 s apart: by the fifth or sixth turn the wait has passed 0.5 s.
    const Sound sounds[] = {Sound::MeleeHit, Sound::ArcherShoot, Sound::MageHit,
                            Sound::GateOpen, Sound::TrapEnabled, Sound::BoosterPickup};
    for (Sound s : sounds) Add(s, 3.f);
    Start();
    const float queuedAt = Platform::Time::UnscaledTime();
    for (Sound s : sounds) {
        if (c.Unscaled) system->PlaySoundUnscaled(s, false);
        else system->PlaySound(s, false);
    }
    size_t played = 0;
    size_t dropped = 0;
    while (system->QueuedCount() > 0 && Platform::Time::FrameCount() < 200) {
        const size_t queued = system->QueuedCount();
        const size_t sounding = fx->OneShotCount();
        engine->Step();
        if (system->QueuedCount() == queued) continue;
        const bool stale = Platform::Time::UnscaledTime() - queuedAt > 0.5f;
        const bool startedNow = fx->OneShotCount() == sounding + 1;
        EXPECT_EQ(startedNow, c.Unscaled || !stale) << "turn of " << IdentifierName(system->WorkingSound().sound);
        ++(startedNow ? played : dropped);
    }
    EXPECT_EQ(played + dropped, std::size(sounds));
    if (c.Unscaled) {
        EXPECT_EQ(dropped, 0u);
    } else {
        // Bounds instead of exact counts: turns one to four come at about 0.1 to 0.4 s and must
        // play, the sixth at about 0.6 s must be dropped, and the fifth lies too close to 0.5 s to
        // be fixed either way.
        EXPECT_GE(dropped, 1u);
        EXPECT_GE(played, 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SoundStaleness,
                         testing::Values(StaleCase{"Scaled", false}, StaleCase{"Unscaled", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct RepeatCase {
    const char* Name;
    float TimeScale;
};

class SoundRepeatWindow : public testing::TestWithParam<RepeatCase>, public SoundWorld {};

// The window is 0.2 of the 0.5 s clip, or 0.1 s of scaled time, so at half speed it lasts 0.2 s of
// unscaled time. A repeat is requested on each frame inside it and must be refused even though the
// queue is empty.
TEST_P(SoundRepeatWindow, AStartedSoundRefusesRepeatsForItsWindowOfScaledTime) {
    Platform::Time::SetTimeScale(GetParam().TimeScale);
    Add(Sound::MeleeHit, 0.5f, 0.2f);  // window 0.1 s of scaled time
    Start();
    system->PlaySound(Sound::MeleeHit, false);
    RunUntil([&] { return fx->OneShotCount() == 1; });
    ASSERT_EQ(fx->OneShotCount(), 1u);
    const float started = Platform::Time::Time();
    int refusedFrames = 0;
    while (Platform::Time::Time() - started < 0.1f - 1e-4f) {
        system->PlaySound(Sound::MeleeHit, false);
        ASSERT_EQ(system->QueuedCount(), 0u) << "inside the window at " << Platform::Time::Time() - started;
        ++refusedFrames;
        engine->Step();
    }
    EXPECT_GT(refusedFrames, 0);
    // The loop's tolerance can end it a hair before the window does, so one more frame moves
    // clearly past the edge.
    engine->Step();
    system->PlaySound(Sound::MeleeHit, false);
    EXPECT_EQ(system->QueuedCount(), 1u) << "the window has passed";
    // The time scale is static state and would carry over into later tests.
    Platform::Time::SetTimeScale(1.f);
}

INSTANTIATE_TEST_SUITE_P(Scales, SoundRepeatWindow,
                         testing::Values(RepeatCase{"Normal", 1.f}, RepeatCase{"HalfSpeed", 0.5f}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Both queued requests pass true, so the empty queue cannot be due to the rule on sounds already
// waiting; the switch alone stops them. Music is played afterwards to show that it does not depend
// on this switch.
TEST_F(SoundQueue, SoundOffQueuesNothingAndSilencesCombosButNotMusic) {
    Add(Sound::MeleeHit, 3.f);
    const Music theme = Track("Theme", 5.f);
    Start();
    system->SetSoundOn(false);
    system->PlaySound(Sound::MeleeHit, true);
    system->PlaySoundUnscaled(Sound::MeleeHit, true);
    system->PlayUISounds();
    system->PlayComboSequenceSound(Sound::MeleeHit, 3);
    EXPECT_EQ(system->QueuedCount(), 0u);
    EXPECT_EQ(combo->OneShotCount(), 0u);
    system->PlayMusic(theme, true);
    engine->Step();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Clip(), table.GetMusicElement(theme)->musicClip.Get());
}

// Covers two failures: ShopPurchase has no table element, and UnitDeath has an element with an
// empty clip list. Both must leave the queue without a sound. A music value without a name is
// reported by its number. The messages are matched as written, so changing their text in the
// service means changing it here.
TEST_F(SoundQueue, ASoundWithoutAnElementOrClipsLogsAndPlaysNothing) {
    SoundElement empty;
    empty.name = "UnitDeath";
    table.sounds.push_back(empty);
    Start();
    system->PlaySound(Sound::ShopPurchase, false);
    system->PlaySoundUnscaled(Sound::UnitDeath, false);
    system->PlayComboSequenceSound(Sound::ShopPurchase, 0);
    RunUntil([&] { return system->QueuedCount() == 0; });
    engine->Step();
    EXPECT_EQ(fx->OneShotCount(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SoundSettings - Не найден звук типа ShopPurchase!"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SoundSettings - sound |UnitDeath| has no clips"));
    const Music unknown = static_cast<Music>(12345);
    EXPECT_EQ(table.GetMusicElement(unknown), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SoundSettings - Не найдена музыка типа 12345!"));
}

// Pitch is 2 to the power of semitones / 12: 12 gives 2, -12 gives 0.5 and 7 gives about 1.4983.
// No frame runs between the calls, so the rising count shows that each sound starts inside its
// call, on the combo source and not on fx.
TEST_F(SoundQueue, ComboSoundsPlayAtOnceRaisedBySemitones) {
    Add(Sound::MageHit, 3.f);
    Start();
    const struct {
        int Semitones;
        float Pitch;
    } cases[] = {{0, 1.f}, {12, 2.f}, {-12, 0.5f}, {7, 1.4983f}};
    size_t played = 0;
    for (const auto& c : cases) {
        system->PlayComboSequenceSound(Sound::MageHit, c.Semitones);
        EXPECT_NEAR(combo->Pitch(), c.Pitch, 2e-3f) << c.Semitones;
        EXPECT_EQ(combo->OneShotCount(), ++played) << "no queue, no repeat window";
    }
    EXPECT_EQ(system->QueuedCount(), 0u);
    EXPECT_EQ(fx->OneShotCount(), 0u);
}

// ------------------------------------------------------------------ switches

struct StoredCase {
    const char* Name;
    std::optional<int> SoundOn;  // none: never stored
    std::optional<int> MusicOn;
    bool ExpectSound;
    bool ExpectMusic;
};

class SoundSwitches : public testing::TestWithParam<StoredCase>, public SoundWorld {};

// Only a stored 1 means on: 2 turns the sound off and stays stored as 2. An absent key counts as
// on and is written back as 1; the default of -1 passed to GetInt would expose a key that was not
// created.
TEST_P(SoundSwitches, ComeFromStoredSettingsCreatedOnWhenAbsent) {
    const StoredCase& c = GetParam();
    if (c.SoundOn) Platform::Prefs::SetInt("SoundOn", *c.SoundOn);
    if (c.MusicOn) Platform::Prefs::SetInt("MusicOn", *c.MusicOn);
    Start();
    EXPECT_EQ(system->SoundOn(), c.ExpectSound);
    EXPECT_EQ(system->MusicOn(), c.ExpectMusic);
    EXPECT_EQ(Platform::Prefs::GetInt("SoundOn", -1), c.SoundOn.value_or(1));
    EXPECT_EQ(Platform::Prefs::GetInt("MusicOn", -1), c.MusicOn.value_or(1));
    EXPECT_FLOAT_EQ(music->Volume(), c.ExpectMusic ? 0.8f : 0.f);
}

INSTANTIATE_TEST_SUITE_P(Stored, SoundSwitches,
                         testing::Values(StoredCase{"Absent", {}, {}, true, true},
                                         StoredCase{"BothOff", 0, 0, false, false},
                                         StoredCase{"MusicOff", 1, 0, true, false},
                                         StoredCase{"NotOneIsOff", 2, 1, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct Music_ : testing::Test, SoundWorld {};

// The channels have to react together. They first play for 60 frames, because a position near 0
// proves a rewind only if the track had moved away from it.
TEST_F(Music_, SwitchingMusicRewindsAndMutesEveryMusicChannel) {
    const Music theme = Track("Theme", 10.f);
    const Music drums = Track("Drums", 10.f);
    Start();
    system->PlayMusic(theme, drums, true, false);
    engine->Step();
    const std::vector<AudioSource*> channels = system->GetAllAudioSources();
    ASSERT_EQ(channels.size(), 2u) << "a second channel was added beside the main one";
    EXPECT_EQ(channels[0], music);
    EXPECT_EQ(system->SourceFromMusic(drums), music);
    EXPECT_TRUE(channels[1]->IsPlaying());
    engine->RunFrames(60);
    ASSERT_GT(music->Time(), 0.5f);

    system->SetMusicOn(false);
    for (AudioSource* channel : channels) {
        EXPECT_FLOAT_EQ(channel->Volume(), 0.f);
        EXPECT_LT(channel->Time(), 0.01f) << "rewound";
        EXPECT_TRUE(channel->IsPlaying()) << "keeps playing silently";
    }
    engine->RunFrames(30);
    system->SetMusicOn(true);
    for (AudioSource* channel : channels) {
        EXPECT_FLOAT_EQ(channel->Volume(), 0.8f);
        EXPECT_LT(channel->Time(), 0.01f);
    }
    engine->RunFrames(30);
    system->SetMusicOn(true);
    EXPECT_GT(music->Time(), 0.4f) << "no change, no rewind";
}

// The table holds no entry for None, so the empty error log shows that it is not treated as a
// missing track.
TEST_F(Music_, NoneAtStartDoesNothing) {
    Start();
    system->PlayMusic(Music::None, true);
    engine->RunFrames(5);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(system->PlayingMusic(), Music::None);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(Music_, AChangeFadesToTheFloorOverTheFadeLengthThenStartsTheNewTrack) {
    const Music theme = Track("Theme", 10.f);
    const Music battle = Track("Battle", 10.f);
    Start();
    system->PlayMusic(theme, true);
    engine->Step();
    ASSERT_TRUE(music->IsPlaying());
    system->PlayMusic(battle, true);
    EXPECT_EQ(system->PlayingMusic(), battle) << "set before the fade";
    const float began = Platform::Time::RealtimeSinceStartup();
    float lowest = 1.f;
    float previous = 1.f;
    // The time condition lets the first frame run even if the fade is not reported yet. After
    // that, the break leaves as soon as the fade is over, ahead of the checks that hold only while
    // it runs.
    while (system->IsFading() || Platform::Time::RealtimeSinceStartup() - began < 0.05f) {
        engine->Step();
        if (!system->IsFading()) break;
        EXPECT_LE(music->Volume(), previous + 1e-6f) << "a fade only goes down";
        previous = music->Volume();
        lowest = std::min(lowest, music->Volume());
        EXPECT_EQ(music->Clip(), table.GetMusicElement(theme)->musicClip.Get());
        ASSERT_LT(Platform::Time::RealtimeSinceStartup() - began, 3.f) << "the fade never ends";
    }
    const float took = Platform::Time::RealtimeSinceStartup() - began;
    // Its length plus at most a few frames of waiting (not the 0.04 s waits adding up beyond it).
    EXPECT_GE(took, 1.5f - 1e-3f);
    EXPECT_LE(took, 1.5f + 0.15f) << "the fade lasts its length at 60 frames a second";
    EXPECT_NEAR(lowest, 0.8f * 0.2f, 0.02f) << "down to a fifth, not to silence";
    engine->Step();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Clip(), table.GetMusicElement(battle)->musicClip.Get());
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f) << "the volume is back";
    EXPECT_TRUE(music->Loop());
}

// Of the three requests the second never gets to play: battle is still waiting for theme to fade
// out after 30 frames when victory calls that fade off. The 300 frames that follow leave room for
// victory's own 1.5 s fade, and the clip is checked on each of them so that battle cannot slip in
// even for one frame.
TEST_F(Music_, TheLatestRequestWinsWhenTheyOverlapAFade) {
    const Music theme = Track("Theme", 10.f);
    const Music battle = Track("Battle", 10.f);
    const Music victory = Track("Victory", 10.f);
    Start();
    system->PlayMusic(theme, false);
    engine->Step();
    system->PlayMusic(battle, false);
    engine->RunFrames(30);
    ASSERT_TRUE(system->IsFading());
    system->PlayMusic(victory, false);
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f) << "the called-off fade gives the volume back";
    const AudioClip* battleClip = table.GetMusicElement(battle)->musicClip.Get();
    for (int frame = 0; frame < 300; ++frame) {
        engine->Step();
        ASSERT_NE(music->Clip(), battleClip) << "the superseded track never starts";
    }
    EXPECT_EQ(system->PlayingMusic(), victory);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Clip(), table.GetMusicElement(victory)->musicClip.Get());
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
    EXPECT_FALSE(system->IsFading());
}

// The first fade is aimed at the second channel by its track. The call without a track comes while
// that fade runs and must leave the main channel alone. The faded channel ends up stopped, but
// with its volume back at 0.8 for the next track.
TEST_F(Music_, FadeOutByMusicFindsItsChannelAndStopsIt) {
    const Music theme = Track("Theme", 10.f);
    const Music drums = Track("Drums", 10.f);
    Start();
    system->PlayMusic(theme, drums, true, false);
    engine->Step();
    AudioSource* second = system->GetAllAudioSources().at(1);
    system->FadeOutMusic(drums);
    system->FadeOutMusic();  // a second fade while one runs ends at once
    RunUntil([&] { return !system->IsFading(); });
    engine->Step();
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_TRUE(music->IsPlaying()) << "only the drums' channel was faded";
    EXPECT_FLOAT_EQ(second->Volume(), 0.8f);
    system->StopMusic();
    EXPECT_FALSE(music->IsPlaying());
}

// ------------------------------------------------------------------ click sounds

struct ClickSounds : testing::Test, SoundWorld {};

// The controls are built asleep so that the sound component has its control beside it on waking.
// No frame runs during the steps, so nothing leaves the queue: the purchase sound waits once
// however often the button is pressed, and the toggle adds its own default sound when switched on.
TEST_F(ClickSounds, ButtonsSoundOnEveryClickTogglesOnlyWhenSwitchedOn) {
    Add(Sound::UIClick, 0.1f);
    Add(Sound::ShopPurchase, 0.4f);
    Start();
    GameObject& buttonObject = GameObject::CreateInactive("Buy");
    auto& button = buttonObject.AddComponent<Platform::UI::Button>();
    buttonObject.AddComponent<Interface::ClickableButtonSound>().sound = Sound::ShopPurchase;
    buttonObject.SetActive(true);
    GameObject& toggleObject = GameObject::CreateInactive("Music");
    auto& toggle = toggleObject.AddComponent<Platform::UI::Toggle>();
    // Sets the starting state without raising an event, so that the later switch to on is a real
    // change.
    toggle.SetIsOnWithoutNotify(false);
    toggleObject.AddComponent<Interface::ClickableToggleSound>();
    toggleObject.SetActive(true);

    struct Step {
        const char* Name;
        std::function<void()> Act;
        size_t Queued;
    };
    const Step steps[] = {
        {"button click", [&] { button.Press(); }, 1},
        {"second click waits in the queue already", [&] { button.Press(); }, 1},
        {"toggle on", [&] { toggle.SetIsOn(true); }, 2},
        {"toggle off is quiet", [&] { toggle.SetIsOn(false); }, 2},
        {"disabled button is quiet", [&] { buttonObject.SetActive(false); button.Press(); }, 2},
    };
    for (const Step& step : steps) {
        step.Act();
        EXPECT_EQ(system->QueuedCount(), step.Queued) << step.Name;
    }
    RunUntil([&] { return system->QueuedCount() == 0; });
    EXPECT_EQ(fx->OneShotCount(), 2u) << "both play, unscaled";
}

TEST_F(ClickSounds, AClickSoundWithoutItsControlSaysSo) {
    Start();
    GameObject& object = GameObject::CreateInactive("Lonely");
    object.AddComponent<Interface::ClickableButtonSound>();
    object.SetActive(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[BUTTON] Click sound on |Lonely| has no control to listen to"));
}

// The shipped sound table: every Sound has clips, each short, mono, at the game's rate, and no
// two effects share a sound.
TEST(ShippedSounds, EverySoundHasShortDistinctClips) {
    FrameworkWorld world(IRONVALE_SHIPPED_ASSETS);
    const auto* shipped = Platform::AssetStore::Load<SoundSettings>("settings/SoundSettings");
    ASSERT_NE(shipped, nullptr);
    // Holds pointers to the sample data. The loop compares contents through them and not
    // addresses, so the same recording under two clips is caught.
    std::vector<const std::vector<int16_t>*> seen;
    for (const auto& [value, name] : Platform::EnumNames<Sound>::Values) {
        SCOPED_TRACE(std::string(name));
        const SoundElement* element = shipped->GetSoundElement(value);
        ASSERT_NE(element, nullptr);
        ASSERT_FALSE(element->clips.empty());
        for (const auto& clip : element->clips) {
            ASSERT_NE(clip.Get(), nullptr);
            EXPECT_EQ(clip->Frequency(), 22050);
            EXPECT_EQ(clip->Channels(), 1);
            EXPECT_GE(clip->Length(), 0.1f - 1e-3f);
            EXPECT_LE(clip->Length(), 0.6f + 1e-3f);
            for (const std::vector<int16_t>* other : seen) EXPECT_NE(*other, clip->Samples()) << "two clips sound the same";
            seen.push_back(&clip->Samples());
        }
    }
    EXPECT_TRUE(Platform::AssetStore::Problems().empty());
}

}  // namespace
}  // namespace FrameworkTesting
