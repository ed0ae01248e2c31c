// The shipped boot scene: the services a level expects are up and stay up through the level load,
// and the pooled effects play once and are over by the time they would switch themselves off.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/static_global_settings.h"
#include "framework/sound_system.h"
#include "core/levels_list.h"
#include "level_objects/pool_manager.h"
#include "level_objects/scene_button_raycaster.h"
#include "level_objects/scene_object_guid.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_module.h"
#include "platform/render/particle_system.h"
#include "testing/shipped_engine.h"
#include "units/agro_radius.h"

namespace ContentTesting {

using ShippedWorld = Testing::ShippedEngine;
namespace {

using Keystack::Systems::Sound::Sound;
using Keystack::Systems::Sound::SoundSystem;
using Ironvale::PoolManager;

class ShippedBoot : public ShippedWorld {
protected:
    void SetUp() override {
        ShippedWorld::SetUp();
        engine->AddModule(std::make_unique<Platform::Audio::AudioModule>(Platform::Audio::BackendChoice::Silent));
        ASSERT_TRUE(Platform::SceneManager::LoadScene("Boot"));
        engine->RunFrames(2);
        ASSERT_NE(PoolManager::Instance(), nullptr);
    }

    [[nodiscard]] static Platform::Guid GuidOf(const std::string& templatePath) {
        const Platform::GameObject* prototype = Platform::AssetStore::LoadTemplate(templatePath);
        if (prototype == nullptr) return {};
        const auto* id = prototype->GetComponent<Ironvale::SceneObjectGuid>();
        return id != nullptr ? id->GetGuid() : Platform::Guid{};
    }
};

TEST_F(ShippedBoot, TheServicesALevelExpectsOutliveItsLoad) {
    SoundSystem* sound = SoundSystem::Instance();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->settings.Get(), nullptr);
    ASSERT_TRUE(sound->FXSource.Get() && sound->ComboSequenceFxSource.Get() && sound->musicSource.Get());
    EXPECT_NE(sound->FXSource.Get(), sound->ComboSequenceFxSource.Get());
    // Every channel beside the music channel would be faded and muted with the music.
    EXPECT_EQ(sound->GetAllAudioSources().size(), 1u);
    PoolManager* pools = PoolManager::Instance();
    const auto* table = pools->prefabsByGuidMap.Get();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(pools->Pools().size(), table->PrefabsMap().size()) << "every listed template is pooled in advance";

    ASSERT_TRUE(Platform::SceneManager::LoadScene("Level_01"));
    engine->RunFrames(2);
    EXPECT_EQ(SoundSystem::Instance(), sound);
    EXPECT_EQ(PoolManager::Instance(), pools);
    Platform::GameObject* arrow = pools->GetObject(GuidOf("projectiles/arrow"), {1.f, 2.f, 3.f}, Platform::Math::Identity());
    ASSERT_NE(arrow, nullptr) << "the copies made at boot came along";
    EXPECT_TRUE(arrow->ActiveInHierarchy());
    EXPECT_EQ(arrow->Name(), "Arrow");

    // The fight's sounds are in the table the boot scene gives the sound system.
    for (const Sound s : {Sound::MeleeHit, Sound::ArcherShoot, Sound::MageHit, Sound::UnitDeath}) {
        sound->PlaySoundUnscaled(s, true);
        RunSeconds(0.2f);
        EXPECT_EQ(sound->WorkingSound().sound, s);
    }

    const auto* global = Ironvale::StaticGlobalSettings::Instance();
    ASSERT_NE(global, nullptr);
    ASSERT_NE(global->UnitsAggroZonePrefab.Get(), nullptr);
    EXPECT_NE(global->UnitsAggroZonePrefab->GetComponent<Ironvale::AgroRadius>(), nullptr);
    EXPECT_TRUE(global->WinEffect.Get() && global->spawnPointDefeatVfxPrefab.Get() && global->BoostedDummyVfxPrefab.Get());
    EXPECT_EQ(log->Count(Platform::LogLevel::Error), 0u);
}

// A pooled effect goes back to its pool when it switches itself off, at its start delay plus
// duration; whatever it shows must be over by then, and it must start again on every use.
TEST_F(ShippedBoot, PooledEffectsPlayOnEveryUseAndAreOverByTheirDuration) {
    struct Case {
        const char* Template;
        Platform::Vector3 Euler;  // as the unit code places it
    };
    const Case cases[] = {{"effects/melee_hit", {0.f, 0.f, 0.f}},
                          {"effects/arrow_hit", {0.f, 0.f, 0.f}},
                          {"effects/mage_cast", {0.f, 0.f, 0.f}},
                          {"effects/damage", {-90.f, 0.f, 0.f}}};
    PoolManager* pools = PoolManager::Instance();
    for (const Case& c : cases) {
        for (int use = 0; use < 2; ++use) {
            Platform::GameObject* effect =
                pools->GetObject(GuidOf(c.Template), {2.f, 0.f, 1.f}, Platform::Math::Euler(c.Euler));
            ASSERT_NE(effect, nullptr) << c.Template;
            const auto systems = effect->GetComponentsInChildren<Platform::Render::ParticleSystem>();
            ASSERT_FALSE(systems.empty()) << c.Template;
            float longest = 0.f;
            for (const auto* system : systems) {
                EXPECT_FALSE(system->Looping()) << c.Template;
                longest = std::max(longest, system->StartDelay() + system->Duration());
            }
            engine->Step();
            size_t shown = 0;
            for (const auto* system : systems) shown += system->ParticleCount();
            EXPECT_GT(shown, 0u) << c.Template << " use " << use;
            RunSeconds(longest + 0.02f);
            for (const auto* system : systems)
                EXPECT_EQ(system->ParticleCount(), 0u) << c.Template << ": " << system->GetGameObject().Name();
            // What the effect itself will do once it can: switch off and be free again.
            effect->SetActive(false);
        }
    }
    EXPECT_EQ(log->Count(Platform::LogLevel::Error), 0u);
}

// The damage splash is placed at the unit's feet turned -90° about x: it must rise from the body,
// not spray sideways along the ground.
TEST_F(ShippedBoot, TheDamageSplashRisesFromTheBody) {
    Platform::GameObject* effect = PoolManager::Instance()->GetObject(GuidOf("effects/damage"), {0.f, 0.f, 0.f},
                                                                      Platform::Math::Euler({-90.f, 0.f, 0.f}));
    ASSERT_NE(effect, nullptr);
    auto* splash = effect->GetComponentInChildren<Platform::Render::ParticleSystem>();
    ASSERT_NE(splash, nullptr);
    engine->Step();
    ASSERT_GT(splash->ParticleCount(), 0u);
    const Platform::Transform& t = splash->GetTransform();
    for (const auto& p : splash->Particles()) {
        EXPECT_GT(t.TransformPoint(p.Position).y, 0.3f);
        EXPECT_GT(t.TransformDirection(p.Velocity).y, 0.f);
    }
}

// The testers' switch that lets a tap flip pressure buttons works only where a level scene has
// the component that hears the taps: every shipped level has one.
TEST_F(ShippedBoot, EveryLevelHearsTestersTapsOnPressureButtons) {
    ASSERT_TRUE(Platform::SceneManager::LoadScene("Boot"));
    const Ironvale::LevelsList* list = Ironvale::LevelsList::Instance();
    ASSERT_NE(list, nullptr);
    for (const auto& level : list->levels) {
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(Platform::SceneManager::LoadScene(level->scene)) << level->scene;
        EXPECT_EQ(Platform::Object::FindObjectsOfType<Ironvale::SceneButtonRaycaster>(true).size(), 1u) << level->scene;
    }
}

}  // namespace
}  // namespace ContentTesting
