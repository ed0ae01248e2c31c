/*
 * Checks how resource kinds load, change and persist, how the resources system finds them by class
 * or by content name, and how the progress system turns XP into levels and levels into unlocked
 * features. The kind tests drive one resource directly over scratch settings; the others add
 * services to a world and step the engine once, which starts them on the stored values. Anything
 * to be loaded must therefore be stored before that step. Progress tests also record raised
 * events, because their order is part of the expected result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/resource.h"
#include "framework/string_hash.h"
#include "services_world.h"

namespace FrameworkTesting {
namespace {

using namespace Keystack::Systems::Resources;
using Keystack::Systems::GlobalEvents::GlobalEventCallback;
using Keystack::Systems::GlobalEvents::GlobalEventsSystem;
using Keystack::Systems::GlobalEvents::GlobalEventType;
using Keystack::Systems::Progress::GameFeatureSetting;
using Keystack::Systems::Progress::GameFeatureType;
using Keystack::Systems::Progress::ProgressSettings;
using Keystack::Systems::Progress::ProgressSystem;
using Platform::LogLevel;
using Platform::Prefs;

// A stored kind of the test's own, since the game derives none from PrefsResource.
class Gems final : public PrefsResource {
public:
    [[nodiscard]] std::string_view KindName() const override { return "Gems"; }
    [[nodiscard]] std::string_view PrefsKey() const override { return "Resource_Gems"; }
};

// ------------------------------------------------------------------ the kinds

struct KindCase {
    const char* Name;
    std::function<std::unique_ptr<Resource>()> Make;
    const char* Key;                   // stored key, or null for memory-only kinds
    // A case that sets this needs a Key too, because the test passes Key straight to
    // Prefs::SetInt.
    std::optional<int32_t> Stored;     // in stored settings before loading
    std::function<void(Resource&)> Do;
    int32_t Value;                     // in memory afterwards
    std::optional<int32_t> StoredAfter;
};

class ResourceKinds : public testing::TestWithParam<KindCase> {
protected:
    ScratchDir dir;
    void SetUp() override { ASSERT_TRUE(Prefs::Open(dir.Path)); }
    void TearDown() override { Prefs::Close(); }
};

// Seeds the store, loads, applies one change, then compares memory and store separately, so a kind
// that changes one without the other fails. For example, a stored 40 with AddN(2) must give 42 in
// both. Seeding comes first because GetSavedValue is the call that reads the store.
TEST_P(ResourceKinds, LoadAndChange) {
    const KindCase& c = GetParam();
    if (c.Stored) Prefs::SetInt(c.Key, *c.Stored);
    auto resource = c.Make();
    resource->GetSavedValue();
    c.Do(*resource);
    EXPECT_EQ(resource->GetCurrentValue(), c.Value);
    if (c.Key != nullptr) {
        ASSERT_EQ(Prefs::HasKey(c.Key), c.StoredAfter.has_value());
        if (c.StoredAfter) {
            EXPECT_EQ(Prefs::GetInt(c.Key), *c.StoredAfter);
        }
    }
}

// The tag serves only for its type: decltype(tag) names the class to build, and the inner lambda
// returns a new object on each call.
auto Make = [](auto tag) { return [] { return std::unique_ptr<Resource>(new decltype(tag)()); }; };
auto Nothing = [](Resource&) {};
auto AddN = [](int32_t n) { return [n](Resource& r) { r.Add(n); }; };
auto SetN = [](int32_t n) { return [n](Resource& r) { r.Set(n); }; };

// The kinds differ in how a bad change ends. Currency caps: 2147483000 + 1000 would be 2147484000,
// past the int32_t maximum, so it stays at 2147483647 in memory and store. LevelScorePoints
// instead refuses such a sum and keeps 2147483000. A negative Add leaves the old value in XP, Gems
// and LevelScorePoints, but a negative Set leaves 7 in XP and puts 0 in Gems.
const KindCase kKinds[] = {
    {"CurrencyLoadsAsZeroAndWritesItBack", Make(Currency{}), "Resource_Currency", std::nullopt, Nothing, 0, 0},
    {"CurrencyLoadsTheStoredValue", Make(Currency{}), "Resource_Currency", 40, AddN(2), 42, 42},
    {"XPRefusesANegativeSet", Make(XP{}), "Resource_XP", 7, SetN(-5), 7, 7},
    {"XPRefusesANegativeAdd", Make(XP{}), "Resource_XP", 7, AddN(-3), 7, 7},
    {"ProgressLevelSets", Make(ProgressLevel{}), "Resource_ProgressLevel", 1, SetN(3), 3, 3},
    {"ClearIsSetZero", Make(Currency{}), "Resource_Currency", 9, [](Resource& r) { r.Clear(); }, 0, 0},
    {"CurrencyStopsAtTheLargestCountInsteadOfTurningNegative", Make(Currency{}), "Resource_Currency", 2147483000,
     AddN(1000), 2147483647, 2147483647},
    {"PrefsResourceStoresZeroForANegativeSet", Make(Gems{}), "Resource_Gems", 12, SetN(-5), 0, 0},
    {"PrefsResourceRefusesANegativeAdd", Make(Gems{}), "Resource_Gems", 12, AddN(-3), 12, 12},
    {"ScorePointsStartAtZeroAndAreNeverStored", Make(LevelScorePoints{}), nullptr, std::nullopt, AddN(5), 5,
     std::nullopt},
    {"ScorePointsRefuseANegativeAdd", Make(LevelScorePoints{}),
     nullptr, std::nullopt, [](Resource& r) { r.Add(5), r.Add(-3); }, 5, std::nullopt},
    {"ScorePointsRefuseASumPastTheLargestCount", Make(LevelScorePoints{}), nullptr, std::nullopt,
     [](Resource& r) { r.Set(2147483000), r.Add(1000); }, 2147483000, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Framework, ResourceKinds, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KindCase>& info) { return info.param.Name; });

// ------------------------------------------------------------------ the registry

struct Registry : testing::Test, ServicesWorld {
    ResourcesSystem* resources = nullptr;
    void SetUp() override {
        resources = &Add<ResourcesSystem>("Resources");
        engine->Step();
    }
};

// The vectors are compared element by element, so the order of the kinds counts too. The three
// keys exist although the test stored nothing, because loading an absent value writes 0 back.
// LevelScorePoints is left out of the key check as a memory-only kind.
TEST_F(Registry, HoldsEveryKindLoadedFromStoredSettings) {
    std::vector<std::string> kinds;
    for (const auto& r : resources->AllResources()) kinds.emplace_back(r->KindName());
    EXPECT_EQ(kinds, (std::vector<std::string>{"Currency", "XP", "ProgressLevel", "LevelScorePoints"}));
    for (const char* key : {"Resource_Currency", "Resource_XP", "Resource_ProgressLevel"})
        EXPECT_TRUE(Prefs::HasKey(key)) << key;
}

// Set replaces the 5 added before it, so Currency ends at 20 and not 25. Both routes must log the
// full class name, even when the caller gave only "Currency".
TEST_F(Registry, ChangesByClassAndByContentNameWithTheirLines) {
    resources->AddResource<Currency>(5);
    resources->SetResource(ResourceValue{"Currency", 20});
    resources->AddResource(ResourceValue{"XP", 3});
    EXPECT_EQ(resources->GetResourceCount<Currency>(), 20);
    EXPECT_EQ(resources->GetResourceCount<XP>(), 3);
    EXPECT_EQ(DebugLines(), (std::vector<std::string>{
                                "ResourcesSystem - AddResource (Keystack::Systems::Resources::Currency 5)",
                                "ResourcesSystem - SetResource (Keystack::Systems::Resources::Currency 20)",
                                "ResourcesSystem - AddResource (Keystack::Systems::Resources::XP 3)",
                            }));
}

// The two routes fail differently: the class form logs and then throws, while the content form
// only logs, so a bad name in data does not stop the caller.
TEST_F(Registry, AKindItDoesNotHaveIsAnError) {
    EXPECT_THROW(resources->AddResource<Gems>(1), std::runtime_error);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ResourcesSystem - There's no such resource! Type = FrameworkTesting::"));
    log.Clear();
    // From content: the line, and nothing changes.
    resources->SetResource(ResourceValue{"Diamonds", 4});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ResourcesSystem - There's no such resource! Type = Diamonds"));
    resources->AddResource(ResourceValue{});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Type = Resource"));
}

// ------------------------------------------------------------------ progress

struct ProgressWorld : testing::Test, ServicesWorld {
    ProgressSettings settings;
    ProgressSystem* progress = nullptr;
    ResourcesSystem* resources = nullptr;
    std::vector<std::string> raised;

    // Fills the settings and the store, then adds the services and runs one frame so that they
    // start on those values. Listening begins only after that frame, so raised holds what the test
    // itself causes and nothing from the start.
    void Start(std::vector<int32_t> thresholds, bool openWithXP, bool clearXP, int32_t level = 0, int32_t xp = 0) {
        settings.UseXP = true;
        settings.OpenLevelsWithXP = openWithXP;
        settings.ClearXPAfterEachLevel = clearXP;
        // Entry i is the XP needed to go from level i to level i + 1: {100, 300} asks for 100 at
        // level 0 and 300 at level 1.
        for (int32_t t : thresholds) settings.levelSettings.push_back({t});
        Prefs::SetInt("Resource_ProgressLevel", level);
        Prefs::SetInt("Resource_XP", xp);
        auto& hub = Add<GlobalEventsSystem>("GlobalEvents");
        resources = &Add<ResourcesSystem>("Resources");
        progress = &Add<ProgressSystem>("Progress");
        progress->settings = &settings;
        engine->Step();
        for (GlobalEventType type : {GlobalEventType::XPChanged, GlobalEventType::ProgressLevelChanged})
            hub.Subscribe(type, GlobalEventCallback::Of([this, type] {
                // Reads the value inside the callback, so each entry shows the state at the moment
                // of the event. "XPChanged 150" before "ProgressLevelChanged 1" thus shows that XP
                // is spent before the level is announced.
                raised.push_back(GlobalEventsSystem::TypeName(type) + std::string(" ") +
                                 std::to_string(type == GlobalEventType::XPChanged ? progress->CurrentXP()
                                                                                   : progress->CurrentProgressLevel()));
            }));
    }
};

struct XPCase {
    const char* Name;
    std::vector<int32_t> Thresholds;
    bool OpenWithXP, ClearXP;
    int32_t Level, XP;  // before
    int32_t Added;
    int32_t LevelAfter, XPAfter;
    std::vector<std::string> Raised;  // each event with the value it sees
};

class ProgressByXP : public ProgressWorld, public testing::WithParamInterface<XPCase> {};

TEST_P(ProgressByXP, AddXP) {
    const XPCase& c = GetParam();
    Start(c.Thresholds, c.OpenWithXP, c.ClearXP, c.Level, c.XP);
    progress->AddXP(c.Added);
    EXPECT_EQ(progress->CurrentProgressLevel(), c.LevelAfter);
    EXPECT_EQ(progress->CurrentXP(), c.XPAfter);
    EXPECT_EQ(Prefs::GetInt("Resource_ProgressLevel"), c.LevelAfter);
    EXPECT_EQ(Prefs::GetInt("Resource_XP"), c.XPAfter);
    EXPECT_EQ(raised, c.Raised);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Kept XP is measured whole each time: 250 passes 100 at level 0 and 100 at level 1, giving level
// 2 with 250 still there. Spent XP shrinks at each step, 250 to 150 to 50, with an XPChanged for
// each payment. Two thresholds make level 2 the last, so 1000 more XP opens nothing. Adding 0
// raises no event.
const XPCase kXP[] = {
    {"KeptXPOpensEveryLevelItReaches", {100, 100}, true, false, 0, 0, 250, 2, 250,
     {"XPChanged 250", "ProgressLevelChanged 1", "ProgressLevelChanged 2"}},
    {"BelowTheThresholdNoLevel", {100}, true, false, 0, 0, 99, 0, 99, {"XPChanged 99"}},
    {"WithoutOpenLevelsWithXPNoLevel", {100}, false, false, 0, 0, 500, 0, 500, {"XPChanged 500"}},
    {"AtTheLastLevelTheCheckStops", {100, 100}, true, false, 2, 0, 1000, 2, 1000, {"XPChanged 1000"}},
    {"SpentXPEqualThresholds", {100, 100}, true, true, 0, 0, 250, 2, 50,
     {"XPChanged 250", "XPChanged 150", "ProgressLevelChanged 1", "XPChanged 50", "ProgressLevelChanged 2"}},
    // Each level is measured against its own threshold: 250 buys the first step (100), not the second (300).
    {"SpentXPUnequalThresholds", {100, 300}, true, true, 0, 0, 250, 1, 150,
     {"XPChanged 250", "XPChanged 150", "ProgressLevelChanged 1"}},
    {"NothingAddedNothingRaised", {100}, true, false, 0, 40, 0, 0, 40, {}},
};
INSTANTIATE_TEST_SUITE_P(Framework, ProgressByXP, testing::ValuesIn(kXP),
                         [](const testing::TestParamInfo<XPCase>& info) { return info.param.Name; });

TEST_F(ProgressWorld, OpenNextLevelRaisesTheLevelWithoutXP) {
    Start({100}, true, false, 0, 0);
    progress->OpenNextLevel();
    EXPECT_EQ(progress->CurrentProgressLevel(), 1);
    EXPECT_EQ(raised, std::vector<std::string>{"ProgressLevelChanged 1"});
}

TEST_F(ProgressWorld, XPWhileXPIsOffLogsEachTimeButStillCounts) {
    Start({100}, true, false);
    // Switched off after Start, which sets UseXP to true; the system holds a pointer to this same
    // settings object.
    settings.UseXP = false;
    progress->AddXP(150);
    EXPECT_EQ(progress->CurrentProgressLevel(), 1);
    EXPECT_GE(log.Count(LogLevel::Error), 3u);
    for (const auto& line : log.Lines())
        if (line.Level == LogLevel::Error) {
            EXPECT_EQ(line.Text.rfind("[ProgressSystem] - ", 0), 0u) << line.Text;
        }
}

// The feature needs level 2, so it is locked at the stored level 1 and opens after one
// OpenNextLevel, which works even with no thresholds. A feature's value is the hash of its name,
// which links "Shop" in the settings to the cast below.
TEST_F(ProgressWorld, FeaturesUnlockAtTheirLevel) {
    settings.featureSettings = {{"Shop", "the shop opens", 2}};
    Start({}, false, false, 1);
    const auto shop = static_cast<GameFeatureType>(Keystack::Miscellaneous::StringHash("Shop"));
    EXPECT_FALSE(progress->FeatureIsUnlocked(shop));
    progress->OpenNextLevel();
    EXPECT_TRUE(progress->FeatureIsUnlocked(shop));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    const auto other = static_cast<GameFeatureType>(Keystack::Miscellaneous::StringHash("Arena"));
    EXPECT_EQ(settings.GetFeatureSetting(other), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ProgressSettings - Не найдена фича типа"));
    EXPECT_THROW((void)progress->FeatureIsUnlocked(other), std::runtime_error);
}

}  // namespace
}  // namespace FrameworkTesting
