#pragma once
// Level_Switchables (tests/level_objects/data/switchables) with the game's own melee units: two
// friends (ids 1, 2) and an enemy (3) that never pick a fight, a gate in the gap of a wall across
// the field with buttons A and B bound to it, button C bound to the spike trap (off at the start),
// a trap that hits every second, a slow one, a pickup that doubles health and makes its taker half
// as big again, and a speed pad (x2 for a second). Units are put where a test wants them; the
// sound system records which effects it started, in order.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/level_core.h"
#include "core/level_world.h"
#include "core/unit_fabric.h"
#include "framework/sound.h"
#include "framework/sound_settings.h"
#include "framework/sound_system.h"
#include "level_objects/scene_object_guid_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/input/input_module.h"
#include "platform/input/scripted_input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/event_system.h"
#include "units/unit_base.h"

namespace LevelObjectsTesting {

using Keystack::Systems::Sound::Sound;

inline std::filesystem::path SwitchablesData() { return std::filesystem::path(IRONVALE_TEST_DATA) / "switchables"; }

// Runs one queued action at each fixed step, in order: units that enter a trigger in different
// physics steps of one frame.
class FixedStepScript final : public Platform::Component {
public:
    IRONVALE_COMPONENT(FixedStepScript, Platform::Component)
    std::vector<std::function<void()>> Actions;
    void FixedUpdate() override {
        if (_next < Actions.size()) Actions[_next++]();
    }

private:
    size_t _next = 0;
};

struct SwitchablesWorld : CoreTesting::LevelWorld {
    Platform::Input::ScriptedInput* script = nullptr;
    std::filesystem::path prefsDir;
    Keystack::Systems::Sound::SoundSettings soundTable;
    std::vector<std::unique_ptr<Platform::Audio::AudioClip>> clips;
    Platform::Audio::AudioSource* fx = nullptr;
    // Effects the sound system started, in order.
    std::vector<Sound> played;

    // `frameDelta`: engine seconds per frame, and so the round-time step.
    explicit SwitchablesWorld(double frameDelta = 1.0 / 60.0,
                              const std::function<void()>& beforeLoad = {}) : LevelWorld(SwitchablesData()) {
        Ironvale::UnitFabric::SetUnitConstructor({});
        Ironvale::SceneObjectGuidManager::Cleanup();
        engine.reset();
        Platform::EngineConfig config;
        config.FrameDelta = frameDelta;
        engine = std::make_unique<Platform::Engine>(config);
        script = engine->AddModule(std::make_unique<Platform::Input::InputModule>()).Script();
        engine->AddModule(std::make_unique<Platform::UI::EventSystem>());
        engine->AddModule(std::make_unique<Platform::Audio::AudioModule>(Platform::Audio::BackendChoice::Silent));
        OpenPrefs();
        MakeSoundSystem();
        if (beforeLoad) beforeLoad();
        Load("Level_Switchables");
        Frames(1);  // the spawn points create units 1, 2 and 3
    }
    ~SwitchablesWorld() {
        engine.reset();
        Platform::Prefs::Close();
        std::error_code ignored;
        std::filesystem::remove_all(prefsDir, ignored);
        Ironvale::SceneObjectGuidManager::Cleanup();
    }

    // Steps frames one by one, noting each effect the sound system starts.
    void Frames(int frames) {
        for (int i = 0; i < frames; ++i) {
            const size_t before = fx->OneShotCount();
            engine->Step();
            if (fx->OneShotCount() > before)
                played.push_back(Keystack::Systems::Sound::SoundSystem::Instance()->WorkingSound().sound);
        }
    }
    [[nodiscard]] size_t Played(Sound sound) const {
        return static_cast<size_t>(std::count(played.begin(), played.end(), sound));
    }

    // The next round runs; its first frame re-creates every unit on its spawn point.
    void RunRound() {
        Core().RunNewRound();
        Frames(1);
    }

    static Platform::GameObject& Object(const std::string& name) {
        Platform::GameObject* found = Platform::GameObject::Find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    template <class T>
    static T& Get(const std::string& name) {
        T* found = Object(name).GetComponent<T>();
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    [[nodiscard]] std::shared_ptr<Ironvale::UnitBase> UnitNo(int32_t id) const {
        auto unit = std::dynamic_pointer_cast<Ironvale::UnitBase>(Core().UnitFabric().GetUnitById(id));
        EXPECT_NE(unit, nullptr) << "unit " << id;
        return unit;
    }
    // Stands a unit at a world point (on an object: where that object stands).
    void Place(int32_t id, const Platform::Vector3& at) const { UnitNo(id)->Transform()->SetPosition(at); }
    void Place(int32_t id, const std::string& object) const { Place(id, Object(object).GetTransform().Position()); }
    // Back on its spawn point, clear of every trigger.
    void Home(int32_t id) const { UnitNo(id)->Transform()->SetLocalPosition(Platform::Vector3(0.f)); }

private:
    void OpenPrefs() {
        static int counter = 0;
        prefsDir = std::filesystem::temp_directory_path() /
                   ("ironvale_switchables_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(prefsDir);
        EXPECT_TRUE(Platform::Prefs::Open(prefsDir));
    }
    // A service on the keep-alive scene whose effects each last a minute, so every start shows
    // as one more one-shot; the queue lets one out every frame.
    void MakeSoundSystem() {
        soundTable.minFXLatency = 0.f;
        for (Sound sound : {Sound::GateOpen, Sound::TrapEnabled, Sound::BoosterPickup, Sound::UnitDeath}) {
            clips.push_back(std::make_unique<Platform::Audio::AudioClip>(1000, 1, std::vector<int16_t>(60000, 100)));
            Keystack::Systems::Sound::SoundElement element;
            element.name = Keystack::Systems::Sound::IdentifierName(sound);
            element.clips.emplace_back(clips.back().get());
            element.repeatLatency = 0.f;
            soundTable.sounds.push_back(element);
        }
        Platform::GameObject& object = Platform::GameObject::CreateInactive("Sound");
        fx = &Platform::GameObject::Create("FX", &object.GetTransform()).AddComponent<Platform::Audio::AudioSource>();
        auto& system = object.AddComponent<Keystack::Systems::Sound::SoundSystem>();
        system.FXSource = fx;
        system.settings = &soundTable;
        object.SetActive(true);
    }
};

}  // namespace LevelObjectsTesting
