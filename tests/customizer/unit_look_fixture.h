#pragma once
// A unit body assembled the way unit templates are (animation driver, face rotator, skin spawn
// point, look), dressed from the shipped catalogue, on an engine with stored settings of its own.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "customizer/unit_visualization.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/project_settings.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace CustomizerTesting {

using Gameplay::UnitsCustomizer::UnitSkinsCategory;
using Gameplay::UnitsCustomizer::UnitWeaponCategory;

struct UnitBody {
    Platform::GameObject* Root = nullptr;
    Platform::Transform* SkinSpawn = nullptr;
    Ironvale::UnitAnimator* Animator = nullptr;
    Ironvale::UnitVisualization* Look = nullptr;
    int AttackEvents = 0;
};

class UnitLook : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "ironvale-look-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        ASSERT_TRUE(Platform::Prefs::Open(_dir));
        Platform::AssetStore::Clear();
        Platform::AssetStore::SetRoot(IRONVALE_SHIPPED_ASSETS);
        Platform::ProjectSettings::Load(IRONVALE_SHIPPED_ASSETS);
        engine = std::make_unique<Platform::Engine>();
    }
    void TearDown() override {
        // Unexpected errors are easier to read than a count.
        for (const auto& line : log->Lines())
            if (line.Level == Platform::LogLevel::Error) std::cerr << "  logged: " << line.Text << "\n";
        engine.reset();
        Platform::AssetStore::Clear();
        Platform::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    [[nodiscard]] static UnitSkinsCategory* Skins(const std::string& kind) {
        return Platform::AssetStore::Load<UnitSkinsCategory>("settings/customizer/categories/skins_" + kind);
    }
    [[nodiscard]] static UnitWeaponCategory* Weapons(const std::string& name) {
        return Platform::AssetStore::Load<UnitWeaponCategory>("settings/customizer/categories/weapons_" + name);
    }

    // `body` must outlive the unit (the attack counter writes into it).
    void Build(UnitBody& body, UnitSkinsCategory* skins, UnitWeaponCategory* weapons, bool playerSkins = true) {
        body.Root = &Platform::GameObject::Create("Unit");
        body.SkinSpawn = &Platform::GameObject::Create("SkinSpawn", &body.Root->GetTransform()).GetTransform();
        body.Animator = &body.Root->AddComponent<Ironvale::UnitAnimator>();
        body.Root->AddComponent<Ironvale::UnitFaceRotator>();
        body.Look = &body.Root->AddComponent<Ironvale::UnitVisualization>();
        body.Animator->OnAnimationAttackEvent.Subscribe([&body] { ++body.AttackEvents; });
        body.Look->Configure(skins, weapons, body.SkinSpawn, body.Animator, playerSkins);
    }

    void RunSeconds(float seconds) { engine->RunFrames(static_cast<int>(seconds * 60.f + 0.5f)); }

    std::unique_ptr<Platform::LogCapture> log = std::make_unique<Platform::LogCapture>();
    std::unique_ptr<Platform::Engine> engine;

private:
    std::filesystem::path _dir;
};

}  // namespace CustomizerTesting
