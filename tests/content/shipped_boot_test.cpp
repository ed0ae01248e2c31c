// The shipped boot scene: the services a level expects are up and stay up through the level load,
// and the pooled effects play once and are over by the time they would switch themselves off.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/canvas.h"
#include "units/unit_health_bar.h"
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

// On a phone-sized portrait screen the tutorial banner sits in the band below the field, beside the
// restart control: it hides nothing of the battle (the player's units and their health bars stand
// near the field's near edge) and nothing of the interface.
TEST_F(ShippedBoot, TheTutorialBannerHidesNothingOfTheField) {
    Platform::Screen::SetSize(540, 960);
    ASSERT_TRUE(Platform::SceneManager::LoadScene("Boot"));
    const Ironvale::LevelsList* list = Ironvale::LevelsList::Instance();
    ASSERT_NE(list, nullptr);
    int banners = 0;
    int withText = 0;
    for (const auto& settings : list->levels) {
        ASSERT_NE(settings, nullptr);
        if (settings->tutorialString.empty()) continue;
        ++withText;
        const std::string level = settings->scene;
        ASSERT_TRUE(Platform::SceneManager::LoadScene(level)) << level;
        engine->RunFrames(90);  // the view has finished showing
        const Platform::GameObject* view = Platform::GameObject::Find("TutorialView");
        ASSERT_NE(view, nullptr) << level;
        // Laid out as the window's canvas drawing does before it paints.
        for (const char* canvasName : {"Overlay", "Hud"}) {
            auto* canvas = Platform::GameObject::Find(canvasName)->GetComponent<Platform::UI::Canvas>();
            ASSERT_NE(canvas, nullptr) << canvasName;
            canvas->UpdateLayout();
        }
        auto cornersOf = [](const Platform::GameObject& object) {
            std::array<Platform::Vector3, 4> corners{};
            if (const auto* rect = object.GetComponent<Platform::UI::RectTransform>()) rect->GetWorldCorners(corners);
            return corners;  // screen pixels, y up
        };
        const auto corners = cornersOf(*view);
        float bottom = corners[0].y, top = corners[0].y, left = corners[0].x, right = corners[0].x;
        for (const auto& c : corners) {
            bottom = std::min(bottom, c.y);
            top = std::max(top, c.y);
            left = std::min(left, c.x);
            right = std::max(right, c.x);
        }
        const Platform::Camera* camera = Platform::Camera::Main();
        ASSERT_NE(camera, nullptr);
        // The near edge of the field with its border, and every unit's health bar.
        float fieldBottom = 960.f;
        for (const float x : {-6.4f, 6.4f})
            fieldBottom = std::min(fieldBottom, camera->WorldToScreenPoint({x, 0.f, -10.4f}).y);
        EXPECT_LT(top, fieldBottom) << level << ": the banner reaches up into the field";
        int bars = 0;
        for (const Ironvale::UnitHealthBar* bar : Platform::Object::FindObjectsOfType<Ironvale::UnitHealthBar>()) {
            for (const auto& c : cornersOf(bar->GetGameObject())) EXPECT_GT(c.y, top) << level << ": a health bar under the banner";
            ++bars;
        }
        EXPECT_GT(bars, 0) << level;
        // Beside the restart control, never over it.
        const Platform::GameObject* restart = Platform::GameObject::Find("Restart");
        ASSERT_NE(restart, nullptr) << level;
        float restartRight = 0.f;
        for (const auto& c : cornersOf(*restart)) restartRight = std::max(restartRight, c.x);
        EXPECT_GT(left, restartRight) << level << ": the banner covers the restart control";
        EXPECT_GE(bottom, -0.5f) << level << ": and stays on the screen";
        EXPECT_LE(right, 540.f + 0.5f) << level;
        ++banners;
    }
    EXPECT_EQ(banners, withText);
    EXPECT_GE(banners, 8) << "every new thing on the field is introduced with a banner";
    Platform::Screen::Reset();
}

}  // namespace
}  // namespace ContentTesting
