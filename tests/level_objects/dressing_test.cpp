/*
 * Checks the scenery of a level: materials dealt to tagged objects, objects shown or hidden by
 * round phase, turning objects, a one-shot sound and scrolling water. The tests share the Dressing
 * fixture, which builds small scenes on top of PoolWorld and owns the materials they use. Most
 * scenes follow one pattern: create the object, set its fields, let the engine run frames or fire
 * a callback by hand, then read the result back from the object. Components that read their fields
 * on activation are put on inactive objects, which are switched on last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/level_core.h"
#include "core/level_settings.h"
#include "framework/sound_settings.h"
#include "framework/sound_system.h"
#include "level_objects/material_randomizer.h"
#include "level_objects/play_sound.h"
#include "level_objects/rotators.h"
#include "level_objects/round_state_objects.h"
#include "level_objects/water_offset.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/geometry/mesh_filter.h"
#include "platform/prefs/prefs.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "pool_world.h"

namespace LevelObjectsTesting {
namespace {

using Ironvale::LevelObjectsGroup;
using Ironvale::RoundStatus;
using Platform::GameObject;
using Platform::Render::Material;

class Dressing : public testing::Test, public PoolWorld {
protected:
    // The round controller of a scene without level settings: inert, but its phase callback is
    // what the dressing listens to.
    Ironvale::LevelCore& MakeLevelCore() {
        auto& core = GameObject::Create("LevelCore").AddComponent<Ironvale::LevelCore>();
        return core;
    }

    // The name goes in through the asset path, and the tests later read it back with Name(), so
    // MakeMaterial("A") is compared as "A". The returned reference stays good while more materials
    // are added, because the list holds pointers and growing it does not move the materials
    // themselves.
    Material& MakeMaterial(const std::string& name) {
        materials.push_back(std::make_unique<Material>());
        materials.back()->SetAssetPath("materials/" + name);
        return *materials.back();
    }

    // The tag is what puts an object in a material group. Passing false for withRenderer gives an
    // object that belongs to the group but has nothing to put a material on.
    GameObject& Tagged(const std::string& name, const std::string& tag, bool withRenderer = true) {
        GameObject& object = GameObject::Create(name);
        object.SetTag(tag);
        if (withRenderer) {
            object.AddComponent<Platform::Geometry::MeshFilter>();
            object.AddComponent<Platform::Render::MeshRenderer>();
        }
        return object;
    }

    // Needs an object that has a MeshRenderer: the component pointer is used without a check.
    static std::string MaterialOf(const GameObject& object) {
        return object.GetComponent<Platform::Render::MeshRenderer>()->SharedMaterial().Name();
    }

    // Turns a material list into plain strings, so that a result can be kept and compared after
    // the randomizer has drawn again. An empty reference becomes "null" instead of being followed.
    static std::vector<std::string> Names(const std::vector<Platform::Ref<Platform::Asset>>& list) {
        std::vector<std::string> names;
        for (const auto& m : list) names.push_back(m ? m->Name() : "null");
        return names;
    }

    std::vector<std::unique_ptr<Material>> materials;
};

// ---------------------------------------------------------------- MaterialRandomizer

TEST_F(Dressing, ShuffledMaterialsAreDealtInTurnToTaggedRenderers) {
    // Three materials go to five renderers, so the deal has to wrap round: objects 0 to 4 get
    // entries 0, 1, 2, 0, 1 of the shuffled list. The bare object is created between the third and
    // the fourth; if it used up a turn, the fourth would get entry 1 instead of 0.
    auto& randomizer = GameObject::Create("Dressing").AddComponent<Ironvale::MaterialRandomizer>();
    randomizer._materialsByGroups[LevelObjectsGroup::LevelGameField] = {&MakeMaterial("A"), &MakeMaterial("B"),
                                                                       &MakeMaterial("C")};
    randomizer._materialsByGroups[LevelObjectsGroup::LevelGround] = {&MakeMaterial("Ground")};
    std::vector<GameObject*> field;
    for (int i = 0; i < 5; ++i) {
        field.push_back(&Tagged("Field" + std::to_string(i), "LevelGameField"));
        // An object of the group without a renderer takes no turn.
        if (i == 2) Tagged("Bare", "LevelGameField", false);
    }
    GameObject& ground = Tagged("Ground", "LevelGround");
    GameObject& untagged = Tagged("Other", "Untagged");

    // The order matters: the seed fixes the shuffle, the update draws the lists (no level given,
    // so from the editor lists), and only then is there something to apply.
    randomizer.Seed(7);
    randomizer.UpdateMaterials(nullptr);
    randomizer.ApplyMaterials();

    // The shuffled order is read back, not assumed, so the test does not depend on what seed 7
    // happens to give.
    const auto order = Names(randomizer.RandomizedMaterials().at(LevelObjectsGroup::LevelGameField));
    ASSERT_EQ(order.size(), 3u);
    for (size_t i = 0; i < field.size(); ++i) EXPECT_EQ(MaterialOf(*field[i]), order[i % 3]) << "object " << i;
    EXPECT_EQ(MaterialOf(ground), "Ground");
    EXPECT_NE(MaterialOf(untagged), "A");

    // Every update draws a fresh order of the same materials; over a few draws it does change.
    bool changed = false;
    // A single draw may repeat the first order by chance, as three materials have just six orders.
    // Up to 19 seeds are tried, stopping at the first that differs. Sorting afterwards shows that
    // nothing was lost or doubled.
    for (uint64_t seed = 1; seed < 20 && !changed; ++seed) {
        randomizer.Seed(seed);
        randomizer.UpdateMaterials(nullptr);
        auto again = Names(randomizer.RandomizedMaterials().at(LevelObjectsGroup::LevelGameField));
        changed = again != order;
        std::sort(again.begin(), again.end());
        EXPECT_EQ(again, (std::vector<std::string>{"A", "B", "C"}));
    }
    EXPECT_TRUE(changed);
}

// The lists are sticky: a group that a level does not name keeps what it had before, be it the
// editor list or the list of an earlier level. Each group has one material here, so the shuffle
// cannot affect the result.
TEST_F(Dressing, ALevelReplacesOnlyTheGroupsItNames) {
    auto& randomizer = GameObject::Create("Dressing").AddComponent<Ironvale::MaterialRandomizer>();
    randomizer._materialsByGroups[LevelObjectsGroup::LevelGround] = {&MakeMaterial("EditorGround")};
    randomizer._materialsByGroups[LevelObjectsGroup::LevelGameField] = {&MakeMaterial("EditorField")};

    Ironvale::LevelSettings first;  // names both groups
    first.materials[LevelObjectsGroup::LevelGround] = {&MakeMaterial("FirstGround")};
    first.materials[LevelObjectsGroup::LevelGameField] = {&MakeMaterial("FirstField")};
    Ironvale::LevelSettings groundOnly;
    groundOnly.materials[LevelObjectsGroup::LevelGround] = {&MakeMaterial("SecondGround")};
    Ironvale::LevelSettings none;

    struct Step {
        const Ironvale::LevelSettings* Level;
        const char* Ground;
        const char* Field;
    };
    // The steps run in this order on one randomizer, and each expectation builds on the steps
    // before it. The same groundOnly level leaves the field at EditorField in the second step but
    // at FirstField in the fourth, because `first` came in between.
    const Step steps[] = {
        {&none, "EditorGround", "EditorField"},       // the editor lists
        {&groundOnly, "SecondGround", "EditorField"},  // the field keeps the editor list
        {&first, "FirstGround", "FirstField"},
        {&groundOnly, "SecondGround", "FirstField"},   // ... or that of an earlier level
        {nullptr, "SecondGround", "FirstField"},
    };
    for (const Step& step : steps) {
        randomizer.UpdateMaterials(step.Level);
        const auto& map = randomizer.RandomizedMaterials();
        EXPECT_EQ(Names(map.at(LevelObjectsGroup::LevelGround)), std::vector<std::string>{step.Ground});
        EXPECT_EQ(Names(map.at(LevelObjectsGroup::LevelGameField)), std::vector<std::string>{step.Field});
    }
}

// ---------------------------------------------------------------- objects of the round phases

struct PhaseCase {
    const char* Name;
    bool StartActive;
    std::vector<RoundStatus> ActiveStates;
    // Shown after the start and after each change of the sequence below.
    std::vector<bool> Shown;
};

// Running comes twice, so an object that was hidden must also be able to come back. This needs the
// component to go on hearing phase changes while its own object is switched off.
const std::vector<RoundStatus> kPhases = {RoundStatus::PathDrawing, RoundStatus::Running, RoundStatus::Finished,
                                          RoundStatus::UnitSelection, RoundStatus::Running,
                                          RoundStatus::LevelComplete};

// Each Shown list has seven entries: the start, then one for each of the six phases. With only
// Running listed, the object shows at entries 2 and 5, the two Running changes.
const PhaseCase kPhaseCases[] = {
    {"only_while_running", false, {RoundStatus::Running}, {false, false, true, false, false, true, false}},
    {"empty_list_hides_at_first_change", true, {}, {true, false, false, false, false, false, false}},
    {"several_phases", true, {RoundStatus::PathDrawing, RoundStatus::Running},
     {true, true, true, false, false, true, false}},
};

class ActivateInRoundStatesCase : public Dressing, public testing::WithParamInterface<PhaseCase> {};

// The phases are fired by hand through the callback of the round controller, so no real round has
// to be played.
TEST_P(ActivateInRoundStatesCase, FollowsThePhases) {
    const PhaseCase& c = GetParam();
    auto& core = MakeLevelCore();
    GameObject& banner = GameObject::Create("Banner");
    auto& phases = banner.AddComponent<Ironvale::ActivateInRoundStates>();
    phases.startActive = c.StartActive;
    phases.activeStates = c.ActiveStates;
    // One frame lets the components start before the first phase change is fired.
    engine->RunFrames(1);
    // Guards the reads of Shown[i + 1] below against a row of the wrong length.
    ASSERT_EQ(c.Shown.size(), kPhases.size() + 1);
    EXPECT_EQ(banner.ActiveSelf(), c.Shown[0]) << "at the start";
    for (size_t i = 0; i < kPhases.size(); ++i) {
        core.onRoundStatusChanged.Invoke(kPhases[i]);
        EXPECT_EQ(banner.ActiveSelf(), c.Shown[i + 1]) << "after change " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(LevelObjects, ActivateInRoundStatesCase, testing::ValuesIn(kPhaseCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The object stays up through its start, and the first change takes it down whichever phase it
// brings. The second change must then leave it alone.
TEST_F(Dressing, DisableOnRoundChangeActsOnlyOnTheFirstChange) {
    auto& core = MakeLevelCore();
    GameObject& sign = GameObject::Create("Sign");
    sign.AddComponent<Ironvale::DisableOnRoundChange>();
    engine->RunFrames(1);
    EXPECT_TRUE(sign.ActiveSelf());
    core.onRoundStatusChanged.Invoke(RoundStatus::PathDrawing);
    EXPECT_FALSE(sign.ActiveSelf());
    // Put back up by hand, it stays: it listens no more.
    sign.SetActive(true);
    core.onRoundStatusChanged.Invoke(RoundStatus::Running);
    EXPECT_TRUE(sign.ActiveSelf());
}

// ---------------------------------------------------------------- rotators

struct RotateCase {
    const char* Name;
    bool NewRotate;
    Platform::Vector3 Step;
    Platform::Vector3 Start;
    Platform::Vector3 AfterThree;  // local angles after three physics steps
};

// Three steps of 10 degrees from 20 give 50 about the vertical. In the second row z grows to 45
// while the starting y of 30 must stay as it was.
const RotateCase kRotateCases[] = {
    {"about_own_axis", false, {0.f, 10.f, 0.f}, {0.f, 20.f, 0.f}, {0.f, 50.f, 0.f}},
    {"accumulated_angles", true, {0.f, 0.f, 15.f}, {0.f, 30.f, 0.f}, {0.f, 30.f, 45.f}},
};

// Counts the physics steps of its object.
class StepCounter final : public Platform::Component {
public:
    IRONVALE_COMPONENT(StepCounter, Platform::Component)
    void FixedUpdate() override { ++Steps; }
    int Steps = 0;
};

class RotateObjectCase : public Dressing, public testing::WithParamInterface<RotateCase> {};

// Angles are compared against physics steps, not frames, since the two need not come at the same
// rate. A StepCounter on the same object says how many steps have passed.
TEST_P(RotateObjectCase, TurnsEachPhysicsStepOnlyWhileSeen) {
    const RotateCase& c = GetParam();
    GameObject& sails = GameObject::CreateInactive("Sails");
    auto& transform = sails.GetTransform();
    transform.SetLocalEulerAngles(c.Start);
    auto& rotate = sails.AddComponent<Ironvale::RotateObject>();
    rotate.newRotate = c.NewRotate;
    rotate.x = c.Step.x;
    rotate.y = c.Step.y;
    rotate.z = c.Step.z;
    auto& steps = sails.AddComponent<StepCounter>();
    sails.SetActive(true);
    while (steps.Steps < 3) engine->RunFrames(1);
    // Fails if one frame ran several physics steps and overshot three, which would make the
    // expected angles wrong.
    ASSERT_EQ(steps.Steps, 3);
    const Platform::Vector3 after = transform.LocalEulerAngles();
    EXPECT_NEAR(after.y, c.AfterThree.y, 1e-2f);
    EXPECT_NEAR(after.z, c.AfterThree.z, 1e-2f);

    // Visibility is reported by calling the callbacks directly, so no camera is needed.
    rotate.OnBecameInvisible();
    engine->RunFrames(30);
    // Shows that physics steps did go on while the object was unseen; otherwise unchanged angles
    // would prove nothing.
    EXPECT_GT(steps.Steps, 10);
    EXPECT_NEAR(transform.LocalEulerAngles().y, after.y, 1e-3f) << "turned while unseen";
    EXPECT_NEAR(transform.LocalEulerAngles().z, after.z, 1e-3f) << "turned while unseen";
    rotate.OnBecameVisible();
    const int seenFrom = steps.Steps;
    while (steps.Steps < seenFrom + 1) engine->RunFrames(1);
    const Platform::Vector3 turned = transform.LocalEulerAngles() - after;
    // Each row turns about one axis only, so the sum of y and z is that one step: 10 in the first
    // row, 15 in the second.
    EXPECT_NEAR(turned.y + turned.z, c.Step.y + c.Step.z, 1e-2f) << "one step once seen again";
}

INSTANTIATE_TEST_SUITE_P(LevelObjects, RotateObjectCase, testing::ValuesIn(kRotateCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Dressing, RotateSpinsAHundredDegreesASecondAboutTheVertical) {
    GameObject& crystal = GameObject::Create("Crystal");
    crystal.GetTransform().SetEulerAngles({0.f, 10.f, 0.f});
    crystal.AddComponent<Ironvale::Rotate>();
    engine->RunFrames(1);  // Start takes the angles, then the first frame turns
    const float first = crystal.GetTransform().EulerAngles().y;
    engine->RunFrames(30);
    // 30 frames at 1/60 s are half a second, so 50 degrees. Measured from the angle after the
    // first frame, and starting near 10, the turn stays well below 360 and does not wrap.
    EXPECT_NEAR(crystal.GetTransform().EulerAngles().y - first, 100.f * 30.f / 60.f, 0.05f);
}

// ---------------------------------------------------------------- one-shot sound, water

TEST_F(Dressing, PlaySoundIsSilentWhenSoundIsOffAndGoesAwayEitherWay) {
    // An in-memory store keeps the sound switch set below out of the stored preferences.
    Platform::Prefs::OpenInMemory();
    Keystack::Systems::Sound::SoundSettings settings;
    GameObject& service = GameObject::CreateInactive("Sound");
    auto& sound = service.AddComponent<Keystack::Systems::Sound::SoundSystem>();
    // The settings are handed over while the service object is still inactive, so they are there
    // when it wakes.
    sound.settings = &settings;
    service.SetActive(true);
    for (bool on : {false, true}) {
        sound.SetSoundOn(on);
        GameObject& shot = GameObject::CreateInactive("Shot");
        auto& source = shot.AddComponent<Platform::Audio::AudioSource>();
        shot.AddComponent<Ironvale::PlaySound>().destroyTime = 0.5f;
        Platform::Ref<GameObject> ref = &shot;
        shot.SetActive(true);
        // Read straight after activation: with sound off the source must already be disabled. It
        // has to be read before the frames run, as the object and its source are gone afterwards.
        EXPECT_EQ(source.Enabled(), on) << "sound on: " << on;
        // The lifetime of 0.5 s is 30 frames, so the object must still exist after 27 and be gone
        // after 33, with sound on or off.
        engine->RunFrames(27);
        EXPECT_NE(ref.Get(), nullptr) << "gone early, sound on: " << on;
        engine->RunFrames(6);
        EXPECT_EQ(ref.Get(), nullptr) << "still there, sound on: " << on;
    }
    Platform::Prefs::Close();
}

// 60 frames are one second, so the offset should equal the speed. The renderer must end up with a
// material of its own, as the offset of the one it was given has to stay at zero for other users
// of it.
TEST_F(Dressing, WaterScrollsItsOwnMaterialByItsSpeed) {
    Material& shared = MakeMaterial("Water");
    GameObject& water = GameObject::CreateInactive("Water");
    water.AddComponent<Platform::Geometry::MeshFilter>();
    auto& renderer = water.AddComponent<Platform::Render::MeshRenderer>();
    renderer.SetSharedMaterial(&shared);
    water.AddComponent<Ironvale::WaterOffset>().offsetSpeed = {0.3f, -0.6f};
    water.SetActive(true);
    engine->RunFrames(60);
    const Platform::Vector2 offset = renderer.SharedMaterial().MainTextureOffset();
    EXPECT_NEAR(offset.x, 0.3f, 0.01f);
    EXPECT_NEAR(offset.y, -0.6f, 0.01f);
    EXPECT_EQ(shared.MainTextureOffset(), Platform::Vector2(0.f)) << "the shared material moved";
}

}  // namespace
}  // namespace LevelObjectsTesting
