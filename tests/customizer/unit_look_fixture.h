#pragma once
// A unit body assembled the way unit templates are (animation driver, face rotator, skin spawn
// point, look), dressed from the shipped catalogue, on the shared engine over the shipped assets.

#include <string>

#include "customizer/unit_visualization.h"
#include "testing/shipped_engine.h"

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

class UnitLook : public Testing::ShippedEngine {
protected:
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
};

}  // namespace CustomizerTesting
