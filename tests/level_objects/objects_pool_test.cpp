/*
 * Checks a pool that makes copies of an object ahead of time and hands out those that are switched
 * off. One test looks at the parent, names and bounds of a new pool; the other takes copies until
 * the pool runs out, then gives one back by switching it off.
 */
#include <gtest/gtest.h>

#include <string>

#include "level_objects/objects_pool.h"
#include "platform/core/game_object.h"
#include "pool_world.h"

namespace LevelObjectsTesting {
namespace {

using Keystack::Miscellaneous::ObjectsPool;
using Platform::GameObject;

struct PlainPool : testing::Test, PoolWorld {
    // Base classes are built before members, so PoolWorld is set up when this object is created.
    GameObject& coin = GameObject::Create("Coin");
};

TEST_F(PlainPool, MakesItsParentAndNamedCopies) {
    GameObject& holder = GameObject::Create("Holder");
    // The count is shared by all pools and earlier tests may have raised it, so it is compared
    // with its value beforehand.
    const int before = ObjectsPool::TotalPoolsCount();
    ObjectsPool pool(&coin, 2, false, &holder.GetTransform(), "CoinCopy");
    EXPECT_EQ(ObjectsPool::TotalPoolsCount(), before + 1);
    ASSERT_NE(pool.ParentObject(), nullptr);
    EXPECT_EQ(pool.ParentObject()->GetGameObject().Name(), "Pool_" + std::to_string(before) + "_Coin");
    EXPECT_EQ(pool.ParentObject()->Parent(), &holder.GetTransform());
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_EQ(pool.At(0)->Name(), "CoinCopy_0");
    EXPECT_EQ(pool.At(1)->Name(), "CoinCopy_1");
    EXPECT_FALSE(pool.At(0)->ActiveSelf());
    // Two copies mean indexes 0 and 1; an index past the end gives null and a logged error.
    EXPECT_EQ(pool.At(2), nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[OBJPOOL] No copy at index |2|"));
}

struct TakeCase {
    const char* Name;
    bool Expandable;
    bool AutoActivate;
    bool ThirdExists;
};

class PlainPoolTaking : public testing::TestWithParam<TakeCase> {};

TEST_P(PlainPoolTaking, HandsOutFreeCopiesThenGrowsOnlyWhenExpandable) {
    const TakeCase& c = GetParam();
    PoolWorld world;
    GameObject& coin = GameObject::Create("Coin");
    ObjectsPool pool(&coin, 2, c.Expandable);
    GameObject* a = pool.GetObject(c.AutoActivate);
    // A copy counts as free until it is switched on, so without this the next call would hand out
    // the same one.
    if (!c.AutoActivate) a->SetActive(true);
    GameObject* b = pool.GetObject(c.AutoActivate);
    if (!c.AutoActivate) b->SetActive(true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    GameObject* third = pool.GetObject(c.AutoActivate);
    EXPECT_EQ(third != nullptr, c.ThirdExists);
    EXPECT_EQ(pool.Count(), c.ThirdExists ? 3 : 2);
    if (third != nullptr) {
        EXPECT_EQ(third->ActiveSelf(), c.AutoActivate);
    }
    a->SetActive(false);
    // In the GrowingQuiet case the third copy is switched off too, so this also shows that the
    // earlier copy is preferred.
    EXPECT_EQ(pool.GetObject(c.AutoActivate), a) << "a switched-off copy is free again";
}

INSTANTIATE_TEST_SUITE_P(Modes, PlainPoolTaking,
                         testing::Values(TakeCase{"Fixed", false, true, false}, TakeCase{"Growing", true, true, true},
                                         TakeCase{"GrowingQuiet", true, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace LevelObjectsTesting
