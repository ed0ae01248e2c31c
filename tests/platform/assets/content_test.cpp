/*
 * Loads the test content through the real loaders and compares the live objects with the values
 * the content is expected to hold. ContentFixture gives each test a freshly set root and engine,
 * plus a log capture that turns silent loading problems into failures. The first test walks one
 * scene from plain fields through asset and object references to template instances and clones;
 * the others cover asset caching, refused loads and the project settings.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "platform/assets/hierarchy_reader.h"
#include "platform/core/layers.h"
#include "test_types.h"

using Platform::GameObject;
using Platform::SceneManager;
using Testing::Soldier;

namespace {

using Content = Testing::ContentFixture;

// Splits at the first slash: "Spawns/Left" picks the root named Spawns and lets its transform find
// Left. Without a slash, substr(0, npos) is the whole path and the root itself is returned. Only
// the first root with a matching name is searched, and the result is null when the root or the
// child is missing, so callers that dereference it directly rely on the content.
GameObject* Find(const std::string& path) {
    const size_t slash = path.find('/');
    for (GameObject* root : Platform::SceneManager::GetActiveScene().GetRootGameObjects()) {
        if (root->Name() != path.substr(0, slash)) continue;
        if (slash == std::string::npos) return root;
        auto* t = root->GetTransform().Find(path.substr(slash + 1));
        return t ? &t->GetGameObject() : nullptr;
    }
    return nullptr;
}

TEST_F(Content, SceneWithTemplatesAssetsAndReferencesLoads) {
    ASSERT_TRUE(SceneManager::LoadScene("Arena"));
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines().front().Text);
    Platform::Scene& scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene.Name(), "Arena");
    EXPECT_EQ(scene.BuildIndex(), 1);

    GameObject* captain = Find("Captain");
    ASSERT_NE(captain, nullptr);
    EXPECT_EQ(captain->Tag(), "Friend");
    EXPECT_EQ(Platform::Layers::LayerToName(captain->Layer()), "Units");
    EXPECT_EQ(captain->GetTransform().Position(), Platform::Vector3(1, 0, -8));
    // Forward is a direction of length one, so an x of 1 leaves nothing for y and z and this one
    // check fixes the whole heading.
    EXPECT_NEAR(captain->GetTransform().Forward().x, 1.f, 1e-5f);

    const Soldier& s = *captain->GetComponent<Soldier>();
    EXPECT_TRUE(s.brave);
    EXPECT_EQ(s.rank, 5);
    EXPECT_EQ(s.medals, 3u);
    EXPECT_FLOAT_EQ(s.reach, 1.25f);
    EXPECT_EQ(s.motto, "Вперёд");
    EXPECT_EQ(s.offset, Platform::Vector2(1, 2));
    EXPECT_EQ(s.target, Platform::Vector3(1, 0, 3));  // members left out keep their defaults
    EXPECT_NEAR((s.aim * Platform::Math::Forward).z, -1.f, 1e-5f);
    EXPECT_EQ(s.id.ToString(), "8f14e45f-ceea-467a-9d36-0b5a3c5f2a10");
    EXPECT_EQ(s.side, Testing::Side::Enemy);
    EXPECT_EQ(s.flavor, Testing::Flavor::Spicy);
    EXPECT_EQ(s.slots, (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(s.weights.at("b"), 2.f);
    EXPECT_EQ(s.byGuid.at(s.id), "me");
    // The result shows which implementer was created: 4 becomes 8 with ScaleEffect's default
    // factor of 2, while AddEffect's default amount would give 5.
    EXPECT_EQ(s.effectClass.Create()->Apply(4), 8);

    // Settings asset, with a nested record, polymorphic list, enum-keyed map and colour.
    ASSERT_TRUE(s.preset);
    EXPECT_EQ(s.preset->title, "Archer");
    EXPECT_EQ(s.preset->stats.health, 12);
    ASSERT_EQ(s.preset->effects.size(), 2u);
    // The first effect's result feeds the second, so the check covers the order of the list as
    // well as the values of its entries.
    EXPECT_EQ(s.preset->effects[1]->Apply(s.preset->effects[0]->Apply(7)), 5);
    EXPECT_EQ(s.preset->bounty.at(Testing::Side::Player), 5);
    // The red channel 0xEF is 239, and 239 / 255 is about 0.937.
    EXPECT_NEAR(s.preset->tint.r, 0xEF / 255.f, 1e-6f);
    EXPECT_EQ(s.preset->AssetPath(), "settings/units/archer");

    // References inside the file, including one to an inactive object and a null entry.
    EXPECT_EQ(s.buddy.Get(), Find("Spawns/Left"));
    EXPECT_EQ(s.leader.Get(), &s);
    ASSERT_EQ(s.squad.size(), 2u);
    // The expected component is reached by walking the hierarchy, so the reference has to lead to
    // the very object in the scene and not to an equal copy.
    EXPECT_EQ(s.squad[0].Get(), Find("Spawns/Left")->GetTransform().Find("Guard")->GetGameObject().GetComponent<Soldier>());
    EXPECT_FALSE(s.squad[1]);
    EXPECT_FALSE(s.squad[0]->GetGameObject().ActiveInHierarchy());

    // The template instance: template values, the scene's override, its own references re-pointed.
    GameObject* archer = Find("Archer1");
    ASSERT_NE(archer, nullptr);
    const Soldier& a = *archer->GetComponent<Soldier>();
    EXPECT_EQ(a.rank, 9);
    EXPECT_EQ(a.preset.Get(), s.preset.Get());  // one shared asset
    EXPECT_EQ(a.leader.Get(), &a);
    EXPECT_EQ(a.buddy.Get(), &archer->GetTransform().GetChild(0)->GetGameObject());
    EXPECT_EQ(archer->GetTransform().GetChild(0)->Position(), Platform::Vector3(0.3f, 0.8f, 8.f));

    // The template reference points at the prototype; cloning it makes a live copy.
    ASSERT_TRUE(s.spawnTemplate);
    EXPECT_FALSE(s.spawnTemplate->ActiveInHierarchy());
    GameObject& spawned = Platform::Object::Instantiate(*s.spawnTemplate);
    EXPECT_TRUE(spawned.ActiveInHierarchy());
    EXPECT_EQ(spawned.GetComponent<Soldier>()->rank, 2);
    // The clone leads itself: a reference inside the copied object must follow the copy, or it
    // would still point at the prototype.
    EXPECT_EQ(spawned.GetComponent<Soldier>()->leader.Get(), spawned.GetComponent<Soldier>());
    // The inactive Guard and the inactive prototype are not among the three, so the search covers
    // active objects only.
    EXPECT_EQ(Platform::Object::FindObjectsOfType<Soldier>().size(), 3u);  // Captain, Archer1, the clone

    EXPECT_FALSE(Find("Sleeper")->ActiveInHierarchy());
}

TEST_F(Content, AssetsLoadOnceAndMissingOnesAreRetriedButLoggedOnce) {
    auto* first = Platform::AssetStore::Load<Testing::UnitPreset>("settings/units/archer");
    auto* second = Platform::AssetStore::Load<Testing::UnitPreset>("settings/units/archer");
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Platform::Resources::Load<Testing::UnitPreset>("Settings/UnitPreset")->title, "Default");

    EXPECT_EQ(Platform::AssetStore::Load<Testing::UnitPreset>("settings/units/ghost"), nullptr);
    EXPECT_EQ(Platform::AssetStore::Load<Testing::UnitPreset>("settings/units/ghost"), nullptr);
    // Counted here because the wrong-type and bad-path loads below log lines of their own.
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1u);

    // Wrong type: the asset exists but is not what was asked for.
    EXPECT_EQ(Platform::AssetStore::Load<Testing::UnitPreset>("settings/palette"), nullptr);
    EXPECT_TRUE(log.Contains("is a Palette, not a UnitPreset"));
    // Paths never leave the assets directory.
    EXPECT_EQ(Platform::AssetStore::Load<Testing::UnitPreset>("../data/settings/units/archer"), nullptr);
    EXPECT_TRUE(log.Contains("not a valid asset path"));
}

TEST_F(Content, ProjectSettingsDefineTagsLayersAndCollisions) {
    const auto& settings = Platform::ProjectSettings::Current();
    EXPECT_TRUE(Platform::Tags::IsDefined("Friend"));
    EXPECT_FALSE(Platform::Tags::IsDefined("Wizard"));
    const int32_t units = Platform::Layers::NameToLayer("Units");
    const int32_t ground = Platform::Layers::NameToLayer("Ground");
    EXPECT_EQ(units, 8);
    // Asked in both orders because the collision table has to be symmetric; units against units
    // then shows that switching off one pair leaves the layer's collision with itself alone.
    EXPECT_FALSE(settings.LayersCollide(units, ground));
    EXPECT_FALSE(settings.LayersCollide(ground, units));
    EXPECT_TRUE(settings.LayersCollide(units, units));
    EXPECT_EQ(settings.headlessScreen, Platform::Vector2Int(1080, 1920));
}

}  // namespace
