/*
 * Checks how pools of prefab copies are built, handed out and reused. The fixture fills a guid
 * table with templates and then wakes a manager over it; requests go through GetObject, and
 * results are read back from the manager's child transforms and the captured log. The table has to
 * be filled before the manager wakes, because pools with a non-zero size are built at that moment.
 * A copy is free again once it is switched off, so the tests need no separate return call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "level_objects/pool_manager.h"
#include "level_objects/prefabs_by_guid_map.h"
#include "level_objects/scene_object_guid.h"
#include "platform/animation/animator.h"
#include "platform/assets/asset_store.h"
#include "platform/core/game_object.h"
#include "pool_world.h"

namespace LevelObjectsTesting {
namespace {

using Ironvale::PoolManager;
using Ironvale::PrefabsByGuidMap;
using Platform::GameObject;
using Platform::Guid;
using Platform::LogLevel;

// Two templates in a table, and a manager that wakes over it when asked.
struct Pools : testing::Test, PoolWorld {
    PrefabsByGuidMap map;
    GameObject* arrow = nullptr;
    GameObject* blast = nullptr;
    const Guid arrowGuid = MakeGuid(1);
    const Guid blastGuid = MakeGuid(2);

    // The PoolWorld base is constructed first, so the engine already runs when the templates are
    // created here.
    Pools() {
        arrow = &MakeTemplate("Arrow", arrowGuid);
        blast = &MakeTemplate("Blast", blastGuid);
    }

    static GameObject& MakeTemplate(const std::string& name, const Guid& guid) {
        GameObject& object = GameObject::CreateInactive(name);
        object.AddComponent<Ironvale::SceneObjectGuid>().SetGuid(guid);
        return object;
    }

    // Call before Wake: an entry with a non-zero size gets its pool at wake-up. Putting the same
    // guid again overwrites the earlier entry.
    void Put(const Guid& guid, GameObject* prefab, uint32_t size) {
        map.EditPrefabsMap()[guid] = PrefabsByGuidMap::PrefabInfo{prefab, size};
    }

    // The object starts inactive so that the table can be assigned before SetActive(true) lets the
    // manager wake. On an active object the manager could wake before it had a table.
    PoolManager& Wake(bool withMap = true) {
        GameObject& object = GameObject::CreateInactive("Pools");
        PoolManager& manager = object.AddComponent<PoolManager>();
        if (withMap) manager.prefabsByGuidMap = &map;
        object.SetActive(true);
        return manager;
    }

    // Pool warnings only (the debug log adds its own note while it has no settings).
    [[nodiscard]] size_t Warnings() const {
        size_t count = 0;
        // "POOL" is a substring of the [POOL], [OBJPOOL] and [POOLMANAGER] tags, so warnings under
        // each of them are counted.
        for (const Platform::LogLine& line : log.Lines())
            if (line.Level == LogLevel::Warning && line.Text.find("POOL") != std::string::npos) ++count;
        return count;
    }

    // Copies are children of the manager, so this list holds those in use as well as those
    // waiting, across all its pools.
    static std::vector<GameObject*> CopiesUnder(const PoolManager& manager) {
        std::vector<GameObject*> copies;
        const Platform::Transform& parent = manager.GetTransform();
        for (size_t i = 0; i < parent.ChildCount(); ++i) copies.push_back(&parent.GetChild(i)->GetGameObject());
        return copies;
    }
};

// Size is the input, PoolBuilt and Copies the expected outcome. Name becomes the test's suffix, so
// it may hold only characters googletest accepts there.
struct StartupCase {
    const char* Name;
    uint32_t Size;
    bool PoolBuilt;
    size_t Copies;
};

class PoolStartup : public testing::TestWithParam<StartupCase> {};

TEST_P(PoolStartup, BuildsPoolsOnlyForNonZeroSizes) {
    const StartupCase& c = GetParam();
    // Declared first so that the engine and the log capture exist before any object is created,
    // and outlive the table.
    PoolWorld world;
    PrefabsByGuidMap map;
    GameObject& sample = GameObject::CreateInactive("Hit");
    // The template carries no SceneObjectGuid here: the table key alone ties it to its pool.
    const Guid guid = MakeGuid(7);
    map.EditPrefabsMap()[guid] = PrefabsByGuidMap::PrefabInfo{&sample, c.Size};
    GameObject& object = GameObject::CreateInactive("Pools");
    PoolManager& manager = object.AddComponent<PoolManager>();
    manager.prefabsByGuidMap = &map;
    object.SetActive(true);

    EXPECT_EQ(PoolManager::Instance(), &manager);
    EXPECT_TRUE(world.log.Contains("[POOLMANAGER] Awake"));
    ASSERT_EQ(manager.Pools().contains(guid), c.PoolBuilt);
    EXPECT_EQ(manager.GetTransform().ChildCount(), c.Copies);
    // With size 3 the text ends in initialPoolSize |3|. With size 0 the same text must be absent,
    // which shows that the entry was skipped and not built as an empty pool.
    const std::string line = Platform::Format("[POOLMANAGER] Initialize guid |{0}| prefab exists |True| initialPoolSize |{1}|",
                                              guid.ToString(), c.Size);
    EXPECT_EQ(world.log.Contains(line), c.PoolBuilt);
    EXPECT_EQ(world.log.Contains("[POOL] Pool Hit init start"), c.PoolBuilt);
    EXPECT_EQ(world.log.Contains("[POOL] Pool Hit init finish"), c.PoolBuilt);
    for (size_t i = 0; i < manager.GetTransform().ChildCount(); ++i) {
        const GameObject& copy = manager.GetTransform().GetChild(i)->GetGameObject();
        EXPECT_EQ(copy.Name(), "Hit") << "exactly the template's name";
        EXPECT_FALSE(copy.ActiveSelf()) << "copies wait switched off";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PoolStartup,
                         testing::Values(StartupCase{"Zero", 0, false, 0}, StartupCase{"One", 1, true, 1},
                                         StartupCase{"Three", 3, true, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Pools, AFullPoolGrowsByOneAndKeepsTheNewCopy) {
    Put(arrowGuid, arrow, 3);
    PoolManager& manager = Wake();
    std::vector<GameObject*> taken;
    // The first three requests use up the ready copies; the fourth finds none free, so the pool
    // makes one more: 3 + 1 = 4 children.
    for (int i = 0; i < 4; ++i) taken.push_back(manager.GetObject(arrowGuid, {}, Platform::Quaternion(1, 0, 0, 0)));
    for (GameObject* copy : taken) ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CopiesUnder(manager).size(), 4u);
    EXPECT_EQ(taken[3]->Name(), "Arrow");
    for (size_t i = 0; i < taken.size(); ++i)
        for (size_t j = i + 1; j < taken.size(); ++j) EXPECT_NE(taken[i], taken[j]) << "a copy in use is never handed out twice";

    // Switched off is back in the pool: the next request reuses it and nothing grows.
    taken[1]->SetActive(false);
    // The other three copies are still on, so taken[1] is the only possible answer, whatever order
    // the pool searches in.
    EXPECT_EQ(manager.GetObject(arrowGuid, {}, Platform::Quaternion(1, 0, 0, 0)), taken[1]);
    EXPECT_EQ(CopiesUnder(manager).size(), 4u);
    EXPECT_EQ(Warnings(), 0u) << "growing is not worth a warning";
}

TEST_F(Pools, ACopyComesOnAtThePlaceAndRotationAsked) {
    Put(arrowGuid, arrow, 1);
    PoolManager& manager = Wake();
    const Platform::Vector3 where(3.f, 0.5f, -2.f);
    const Platform::Quaternion turn = Platform::Math::Euler({0.f, 90.f, 0.f});
    GameObject* copy = manager.GetObject(arrowGuid, where, turn);
    ASSERT_NE(copy, nullptr);
    // Copies hang under the manager, so this also needs the manager's own object to be active.
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_NEAR(copy->GetTransform().Position().x, where.x, 1e-5f);
    EXPECT_NEAR(copy->GetTransform().Position().z, where.z, 1e-5f);
    // A quaternion and its negative describe the same rotation, hence the absolute value. Equal
    // turns give 1; a copy left unrotated would give cos 45°, about 0.707.
    EXPECT_NEAR(std::abs(glm::dot(copy->GetTransform().Rotation(), turn)), 1.f, 1e-5f);
}

TEST_F(Pools, AnUnpooledGuidWarnsOnceAndGetsAOneCopyPool) {
    // Size 0 keeps the guid and its template in the table but builds no pool at wake-up, so the
    // first request has to create one.
    Put(blastGuid, blast, 0);
    PoolManager& manager = Wake();
    ASSERT_FALSE(manager.Pools().contains(blastGuid));
    GameObject* first = manager.GetObject(blastGuid, {}, Platform::Quaternion(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    // The space after the last bar is part of the expected text.
    const std::string warning = "[OBJPOOL] No pool found by prefab guid |" + blastGuid.ToString() + "| ";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, warning));
    EXPECT_EQ(CopiesUnder(manager).size(), 1u);
    first->SetActive(false);
    // The only copy is off again, so a kept pool returns it. A pool made anew for each request
    // would give another copy and raise the warning count to 2.
    EXPECT_EQ(manager.GetObject(blastGuid, {}, Platform::Quaternion(1, 0, 0, 0)), first) << "the new pool is kept";
    EXPECT_EQ(Warnings(), 1u);
}

// An unknown guid still yields a table answer, with a null prefab and size 0, so the failure shows
// up as a pool without a template. With no table the manager reports the missing list instead.
TEST_F(Pools, RequestsThatCannotBeMetAnswerNullWithALine) {
    struct Case {
        const char* Name;
        bool WithMap;
        const char* Expected;
    };
    const Case cases[] = {
        {"guid the table does not know", true, "[POOL] Pool has no template to copy"},
        {"no table at all", false, "[POOLMANAGER] Prefab list is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both cases share one log, so lines from the first must not satisfy the check of the
        // second.
        log.Clear();
        // The second case wakes another manager in the same engine. The calls go through the
        // returned reference and so do not depend on which manager Instance() answers.
        PoolManager& manager = Wake(c.WithMap);
        EXPECT_EQ(manager.GetObject(MakeGuid(99), {}, Platform::Quaternion(1, 0, 0, 0)), nullptr);
        // Asked twice because the first failure may leave something behind; a repeated request
        // must still answer null.
        EXPECT_EQ(manager.GetObject(MakeGuid(99), {}, Platform::Quaternion(1, 0, 0, 0)), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.Expected));
        EXPECT_TRUE(CopiesUnder(manager).empty());
    }
}

TEST_F(Pools, WaitingCopiesHoldTheirAnimationUntilUsed) {
    // Added before Wake, since the copies are made from the template at that moment and would
    // otherwise have no Animator.
    arrow->AddComponent<Platform::Animation::Animator>();
    Put(arrowGuid, arrow, 2);
    PoolManager& manager = Wake();
    for (GameObject* copy : CopiesUnder(manager))
        EXPECT_TRUE(copy->GetComponent<Platform::Animation::Animator>()->InPlayback());
    GameObject* used = manager.GetObject(arrowGuid, {}, Platform::Quaternion(1, 0, 0, 0));
    ASSERT_NE(used, nullptr);
    EXPECT_FALSE(used->GetComponent<Platform::Animation::Animator>()->InPlayback()) << "switching on ends it";
}

TEST_F(Pools, TheTableReadsFromContentWithTemplatesByGuid) {
    // The cast gives null if the text loads as another type, which the assertion below catches
    // before any lookup.
    auto* loaded = dynamic_cast<PrefabsByGuidMap*>(Platform::AssetStore::LoadFromText("settings/pools", R"({
        "type": "PrefabsByGuidMap",
        "PrefabsMap": {
            "00000000-0000-0000-0000-00000000beef": {"prefab": {"template": "effects/spark"}, "initialPoolSize": 2}
        }
    })"));
    ASSERT_NE(loaded, nullptr);
    // The key's text ends in beef with zeros before it, which is the same value as a high half of
    // 0 and a low half of 0xbeef.
    const Guid spark = MakeGuid(0xbeef);
    const auto info = loaded->GetPrefabInfoByGuid(spark);
    ASSERT_TRUE(info.has_value());
    ASSERT_NE(info->prefab.Get(), nullptr);
    EXPECT_EQ(info->prefab->Name(), "Spark");
    EXPECT_EQ(info->initialPoolSize, 2u);
    EXPECT_EQ(info->prefab->GetComponent<Ironvale::SceneObjectGuid>()->GetGuid(), spark);

    // Callers have to test the prefab pointer, not has_value(), to learn whether a guid is in the
    // table.
    const auto unknown = loaded->GetPrefabInfoByGuid(MakeGuid(5));
    ASSERT_TRUE(unknown.has_value()) << "an unknown guid still answers a value";
    EXPECT_EQ(unknown->prefab.Get(), nullptr);
    EXPECT_EQ(unknown->initialPoolSize, 0u);
}

}  // namespace
}  // namespace LevelObjectsTesting
