/*
 * Checks a unit's look through its life: the model and weapon built from the shipped categories,
 * the strikes raised by the attack animation, the change and spin after a new selection, and what
 * death leaves behind. Most tests dress a unit with Build and then drive it through its animator
 * or by selecting another item in a category. They rely on repeated loads of a category giving the
 * same object, so that a selection reaches looks already built from it. Time moves only when a
 * test steps the engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "customizer/dead_body.h"
#include "customizer/unit_skin.h"
#include "customizer/unit_weapon.h"
#include "platform/animation/animator.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "unit_look_fixture.h"

namespace CustomizerTesting {
namespace {

// The timings repeat those of the shipped attack clips and must change with them: strike n is
// expected at StrikeTime + (n - 1) * ClipLength after the attack begins.
struct KindCase {
    const char* Kind;
    const char* WeaponCategory;
    const char* DefaultWeapon;
    float StrikeTime;  // seconds into the attack clip
    float ClipLength;
};
const KindCase kKinds[] = {
    {"melee", "sword", "sword", 0.4f, 0.8f},
    {"archer", "bow", "bow", 0.65f, 1.0f},
    {"mage", "staff", "staff", 0.55f, 0.9f},
};

// Folds angles above 180 to the negative side, so a spin that stops at 359.8 reads as -0.2 and
// compares as close to zero.
[[nodiscard]] float WrappedYaw(const Platform::Transform& t) {
    const float yaw = std::fmod(t.LocalEulerAngles().y, 360.f);
    return yaw > 180.f ? yaw - 360.f : yaw;
}

class EveryKind : public UnitLook, public testing::WithParamInterface<KindCase> {};

TEST_P(EveryKind, BuildsTheWornLookFromTheShippedTemplates) {
    const KindCase& c = GetParam();
    UnitBody body;
    Build(body, Skins(c.Kind), Weapons(c.WeaponCategory));

    Ironvale::UnitSkin* skin = body.Look->SpawnedUnitSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetTransform().Parent(), body.SkinSpawn);
    EXPECT_EQ(body.Look->SpawnedUnitSkinConfig()->Key, "default");
    ASSERT_NE(body.Look->SpawnedUnitWeaponConfig(), nullptr);
    EXPECT_EQ(body.Look->SpawnedUnitWeaponConfig()->Key, c.DefaultWeapon);

    // The weapon hangs in the right hand, at the mount, unturned against it.
    Ironvale::UnitWeapon* weapon = skin->SpawnedUnitWeapon();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->GetTransform().Parent()->GetGameObject().Name(), "HandR");
    EXPECT_NEAR(glm::length(weapon->GetTransform().LocalPosition()), 0.f, 1e-5f);

    // Every animator plays the category's controller and the driver listens to the first one.
    const auto animators = body.Animator->Animators();
    ASSERT_FALSE(animators.empty());
    // Each animator is checked, since one left on another controller would not follow the
    // parameters the driver sets.
    for (auto* animator : animators) EXPECT_EQ(animator->Controller(), Skins(c.Kind)->AnimatorController.Get());
    EXPECT_EQ(log->Count(Platform::LogLevel::Error), 0u);
}

TEST_P(EveryKind, TheAttackClipRaisesExactlyOneEventPerStrike) {
    const KindCase& c = GetParam();
    UnitBody body;
    Build(body, Skins(c.Kind), Weapons(c.WeaponCategory));
    engine->Step();
    body.Animator->SetAttacking();
    engine->Step();  // the attack state is entered on this frame
    // The strike times below are counted from this point, so they mean nothing unless the attack
    // has really begun.
    ASSERT_TRUE(body.Animator->Animators().front()->IsInState("Attack"));

    // Look half a clip after each strike: far from any frame boundary.
    for (int strikes = 1; strikes <= 3; ++strikes) {
        // For melee the first look is at 0.4 + 0.4 = 0.8 s, midway between the strikes at 0.4 and
        // 1.2 s. The 2 added to the frame count below covers the two frames stepped before the
        // attack began.
        const float at = c.StrikeTime + static_cast<float>(strikes - 1) * c.ClipLength + 0.5f * c.ClipLength;
        while (engine->FrameCount() < static_cast<uint64_t>(at * 60.f) + 2) engine->Step();
        EXPECT_EQ(body.AttackEvents, strikes) << c.Kind << " at " << at << " s";
    }
    body.Animator->UnSetAttacking();
    const int before = body.AttackEvents;
    // Two seconds hold two loops of the longest clip, 1.0 s, so an attack that went on would be
    // noticed for every kind.
    RunSeconds(2.f);
    EXPECT_EQ(body.AttackEvents, before) << "no strikes once the unit stops attacking";
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.Kind); });

// A new model brings new animators that know nothing of the current state, so the driver has to
// hand them the speed and the flags, or the unit would stop attacking when its skin changes.
TEST_F(UnitLook, ASkinChangeMidAttackKeepsTheParametersAndTheStrikes) {
    UnitBody body;
    Build(body, Skins("melee"), Weapons("sword"));
    engine->Step();
    body.Animator->SetSpeed(0.25f);
    body.Animator->SetAttacking();
    // Stops short of the melee strike at 0.4 s, so every event counted later comes after the
    // change.
    RunSeconds(0.2f);  // before the first strike
    ASSERT_EQ(body.AttackEvents, 0);
    Ironvale::UnitSkin* oldSkin = body.Look->SpawnedUnitSkin();

    Skins("melee")->SetSelected(Skins("melee")->CustomConfigs[0].Get());  // "knight", as the shop does

    Ironvale::UnitSkin* newSkin = body.Look->SpawnedUnitSkin();
    ASSERT_NE(newSkin, oldSkin);
    EXPECT_EQ(body.Look->SpawnedUnitSkinConfig()->Key, "knight");
    for (auto* animator : body.Animator->Animators()) {
        EXPECT_TRUE(animator->GetBool("attacking"));
        EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0.25f);
        EXPECT_FALSE(animator->GetBool("dead"));
    }
    ASSERT_NE(newSkin->SpawnedUnitWeapon(), nullptr) << "the weapon is mounted again";

    engine->Step();
    EXPECT_TRUE(body.Animator->Animators().front()->IsInState("Attack"));
    // The new model swings from the start of its clip; the old one is gone and raises nothing.
    RunSeconds(0.4f + 0.8f + 0.3f);
    // In the 1.5 s since the change the new clip strikes at 0.4 and 1.2 s. An old model still
    // swinging would add its own strikes at about 0.2 and 1.0 s and make four.
    EXPECT_EQ(body.AttackEvents, 2);
}

TEST_F(UnitLook, AnEnemyWearsTheDefaultsAndIgnoresTheShop) {
    // Selections are made both before and after the unit is built: the first must not affect how
    // it is dressed, the second must neither replace its model nor start a spin.
    Skins("melee")->SetSelected(Skins("melee")->CustomConfigs[1].Get());
    Weapons("sword")->SetSelected(Weapons("sword")->CustomConfigs[0].Get());
    UnitBody body;
    Build(body, Skins("melee"), Weapons("sword"), /*playerSkins=*/false);
    EXPECT_EQ(body.Look->SpawnedUnitSkinConfig()->Key, "default");
    EXPECT_EQ(body.Look->SpawnedUnitWeaponConfig()->Key, "sword");
    Ironvale::UnitSkin* skin = body.Look->SpawnedUnitSkin();

    Skins("melee")->SetSelected(Skins("melee")->CustomConfigs[0].Get());
    // The same pointer shows that the model was kept, not rebuilt with the same look.
    EXPECT_EQ(body.Look->SpawnedUnitSkin(), skin);
    EXPECT_FALSE(body.Look->SpinSequence().IsActive());
}

TEST_F(UnitLook, TwoSelectionChangesLeaveOneSpinStartedAtTheSecond) {
    UnitBody body;
    Build(body, Skins("melee"), Weapons("sword"));
    engine->Step();
    auto* skins = Skins("melee");

    skins->SetSelected(skins->CustomConfigs[0].Get());
    // Keeps a handle to the first spin, because the look hands out the newer one after the second
    // change.
    const Platform::Tween::Sequence first = body.Look->SpinSequence();
    ASSERT_TRUE(first.IsActive());
    RunSeconds(0.5f);
    skins->SetSelected(skins->CustomConfigs[1].Get());
    const Platform::Tween::Sequence second = body.Look->SpinSequence();
    EXPECT_FALSE(first.IsActive()) << "the first spin was killed";
    EXPECT_TRUE(second.IsActive());
    // The replaced models are counted only after a frame has passed, which gives their removal
    // time to take effect.
    engine->Step();
    EXPECT_EQ(body.SkinSpawn->ChildCount(), 1u) << "only the newest model is left";

    // If the spin were timed from the first change, 0.5 s earlier, it would be over by now. At 0.9
    // s it still runs, and by 1.1 s it must have ended.
    RunSeconds(0.9f);
    EXPECT_TRUE(second.IsActive()) << "the spin runs its full second from the second change";
    RunSeconds(0.2f);
    EXPECT_FALSE(second.IsActive());
    EXPECT_NEAR(WrappedYaw(body.Look->SpawnedUnitSkin()->GetTransform()), 0.f, 0.5f) << "ends at its yaw";
}

TEST_F(UnitLook, DeathLeavesABodyWithALooseWeaponInTheModelsPlace) {
    UnitBody body;
    Build(body, Skins("archer"), Weapons("bow"));
    // Moved away from the origin, so that a body left at the default position would fail the
    // check.
    body.Root->GetTransform().SetPosition({2.f, 0.f, -3.f});
    engine->Step();
    Ironvale::UnitSkin* skin = body.Look->SpawnedUnitSkin();
    // Taken before death so that the pieces can be compared by address: they must share the very
    // material the model wore, not one that looks alike.
    Platform::Render::Material* bodyMaterial = &skin->BodyMeshRenderer()->SharedMaterial();

    body.Look->OnDead();

    // The model is switched off, not destroyed, so its transform and its weapon can still be read
    // for the comparisons below.
    EXPECT_FALSE(skin->GetGameObject().ActiveSelf());
    Ironvale::DeadBody* dead = body.Look->SpawnedDeadBody();
    ASSERT_NE(dead, nullptr);
    // Without a parent the body neither moves with the unit nor disappears with it.
    EXPECT_EQ(dead->GetTransform().Parent(), nullptr) << "at the top of the scene";
    EXPECT_EQ(dead->GetTransform().Position(), skin->GetTransform().Position());
    ASSERT_NE(dead->Pieces(), nullptr);
    EXPECT_TRUE(dead->Pieces()->ActiveSelf());
    for (auto* renderer : dead->Pieces()->GetComponentsInChildren<Platform::Render::Renderer>())
        EXPECT_EQ(&renderer->SharedMaterial(), bodyMaterial);

    auto* loose = dead->GetGameObject().GetComponentInChildren<Ironvale::UnitWeapon>();
    ASSERT_NE(loose, nullptr);
    // The dropped weapon needs a rigidbody to fall and a collider to come to rest on something.
    EXPECT_NE(loose->GetGameObject().GetComponent<Platform::Physics::Rigidbody>(), nullptr);
    EXPECT_NE(loose->GetGameObject().GetComponent<Platform::Physics::BoxCollider>(), nullptr);
    EXPECT_EQ(loose->GetGameObject().Layer(), 9) << "DeadUnits, from the skin's mask";
    // Compared before any frame runs, while physics has not yet moved the weapon.
    EXPECT_NEAR(glm::distance(loose->GetTransform().Position(), skin->SpawnedUnitWeapon()->GetTransform().Position()), 0.f, 1e-4f)
        << "dropped where it was held";
    RunSeconds(0.5f);
    EXPECT_EQ(log->Count(Platform::LogLevel::Error), 0u);
}

TEST_F(UnitLook, ASelectionChangeShowsTheEffectAtTheSpawnPointForAWhile) {
    UnitBody body;
    Build(body, Skins("mage"), Weapons("staff"));
    body.Root->GetTransform().SetPosition({1.f, 0.f, 3.f});
    // A scale other than 1 shows that the effect takes on the unit's size even though it is not
    // parented to it.
    body.Root->GetTransform().SetLocalScale(Platform::Vector3(1.3f));
    body.SkinSpawn->SetLocalPosition({0.f, 0.2f, 0.f});
    const Platform::GameObject* effect = Platform::AssetStore::LoadTemplate("effects/skin_change");
    ASSERT_NE(effect, nullptr);
    // The template is loaded as const while the setter takes a mutable pointer, hence the cast.
    body.Look->SetSkinChangeEffect(const_cast<Platform::GameObject*>(effect));
    engine->Step();

    Weapons("staff")->SetSelected(Weapons("staff")->CustomConfigs[1].Get());
    const auto effects = Platform::Object::FindObjectsOfType<Platform::Render::ParticleSystem>();
    // Exactly one is found, so the template itself is not among the scene's objects.
    ASSERT_EQ(effects.size(), 1u);
    Platform::Ref<Platform::GameObject> shown = &effects.front()->GetGameObject();
    EXPECT_EQ(shown->GetTransform().Parent(), nullptr);
    // The spawn point's offset is scaled with the unit: 0.2 * 1.3 puts the effect at height 0.26,
    // at (1, 0.26, 3).
    EXPECT_NEAR(glm::distance(shown->GetTransform().Position(), body.SkinSpawn->Position()), 0.f, 1e-5f);
    EXPECT_EQ(shown->GetTransform().LocalScale(), Platform::Vector3(1.3f));
    EXPECT_EQ(body.Look->SpawnedUnitWeaponConfig()->Key, "crystal_staff");
    EXPECT_TRUE(body.Look->SpinSequence().IsActive()) << "a weapon change spins the unit too";
    // The extra 0.1 s goes just past the lifetime, and the Ref turns null once the effect has been
    // destroyed.
    RunSeconds(Ironvale::UnitVisualization::SkinChangeEffectLifetime + 0.1f);
    EXPECT_TRUE(shown.IsNull());
}

// The look templates unit bodies carry dress themselves from content alone, in their side's colour.
TEST_F(UnitLook, LookTemplatesDressThemselvesInTheirSidesColour) {
    struct Case {
        const char* Template;
        const char* Skin;
        const char* Weapon;
        Platform::Color Body;
    };
    const Platform::Color blue{0x3B / 255.f, 0x82 / 255.f, 0xF6 / 255.f, 1.f};
    const Platform::Color red{0xEF / 255.f, 0x44 / 255.f, 0x44 / 255.f, 1.f};
    const Case cases[] = {
        {"units/looks/player_melee", "default", "sword", blue}, {"units/looks/enemy_melee", "enemy", "sword", red},
        {"units/looks/player_archer", "default", "bow", blue},  {"units/looks/enemy_archer", "enemy", "bow", red},
        {"units/looks/player_mage", "default", "staff", blue},  {"units/looks/enemy_mage", "enemy", "staff", red},
    };
    for (const Case& c : cases) {
        const Platform::GameObject* prototype = Platform::AssetStore::LoadTemplate(c.Template);
        ASSERT_NE(prototype, nullptr) << c.Template;
        // Instantiating the component copies its whole object. Nothing calls Configure here, so
        // the categories, spawn point and side must all come from the template.
        auto& look = Platform::Object::Instantiate(*prototype->GetComponent<Ironvale::UnitVisualization>());
        ASSERT_NE(look.SpawnedUnitSkin(), nullptr) << c.Template;
        EXPECT_EQ(look.SpawnedUnitSkinConfig()->Key, c.Skin) << c.Template;
        EXPECT_EQ(look.SpawnedUnitWeaponConfig()->Key, c.Weapon) << c.Template;
        const Platform::Color body = look.SpawnedUnitSkin()->BodyMeshRenderer()->SharedMaterial().MainColor();
        // The tolerance is smaller than one step of an 8-bit channel, 1/255 or about 0.004, so a
        // colour that is off by a single step fails.
        EXPECT_NEAR(glm::distance(body, c.Body), 0.f, 1e-3f) << c.Template;
        ASSERT_NE(look.UnitAnimator(), nullptr);
        EXPECT_FALSE(look.UnitAnimator()->Animators().empty()) << c.Template;
    }
    EXPECT_EQ(log->Count(Platform::LogLevel::Error), 0u);
}

// 512 is bit 9, and adding bit 1 changes nothing because only the highest bit counts. A negative
// mask has its top bit set and gives 31. An empty mask gives 31 too, so the result alone does not
// tell the two apart.
TEST(UnitSkinLayers, TheHighestBitOfTheMaskNamesTheLayer) {
    struct Case {
        int32_t Mask;
        int32_t Layer;
    };
    for (const Case c : {Case{512, 9}, Case{512 | 2, 9}, Case{1, 0}, Case{0, 31}, Case{-4, 31}, Case{1 << 30, 30}})
        EXPECT_EQ(Ironvale::UnitSkin::LayerOfMask(c.Mask), c.Layer) << c.Mask;
}

// The look was never configured and so has no model to hold the weapon. The call must log an error
// and leave the weapon config null, so the look does not claim a weapon that was never mounted.
TEST_F(UnitLook, AWeaponWithoutABodyIsRefused) {
    auto& go = Platform::GameObject::Create("Bare");
    auto& look = go.AddComponent<Ironvale::UnitVisualization>();
    look.SpawnUnitWeapon(Weapons("sword")->DefaultConfig.Get());
    EXPECT_TRUE(log->Contains(Platform::LogLevel::Error, "Cant spawn weapon - there is no skin"));
    EXPECT_EQ(look.SpawnedUnitWeaponConfig(), nullptr);
}

}  // namespace
}  // namespace CustomizerTesting
