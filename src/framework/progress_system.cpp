/*
 * Turns experience points into progress levels without keeping either number itself: both are read
 * from and written to the ResourcesSystem registry. AddXP runs through SetCurrentXP, which may
 * start CheckLevels, and that loop raises the level through SetCurrentProgressLevel. The setters
 * store first and raise their global event afterwards. The registry must exist and be filled
 * before levels or XP are used.
 */
#include "framework/progress_system.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "framework/global_events_system.h"
#include "framework/resources_system.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace Keystack::Systems::Progress {

using GlobalEvents::GlobalEventsSystem;
using GlobalEvents::GlobalEventType;
using Resources::ResourcesSystem;

namespace {
void Raise(GlobalEventType type) {
    if (auto* hub = GlobalEventsSystem::Instance()) hub->Invoke(type);
}
ResourcesSystem& Registry() {
    ResourcesSystem* registry = ResourcesSystem::Instance();
    if (registry == nullptr) throw std::runtime_error("[ProgressSystem] - there is no ResourcesSystem");
    return *registry;
}
}  // namespace

void ProgressSystem::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("settings", &ProgressSystem::settings);
}

void ProgressSystem::GuardXP() const {
    const ProgressSettings* s = settings.Get();
    if (s == nullptr || !s->UseXP)
        Platform::Log::Error("[ProgressSystem] - experience points are not in use (UseXP is off in the progress settings)");
}

int32_t ProgressSystem::CurrentProgressLevel() { return Registry().GetResourceCount<Resources::ProgressLevel>(); }

void ProgressSystem::SetCurrentProgressLevel(int32_t value) {
    if (value == CurrentProgressLevel()) return;
    Registry().SetResource<Resources::ProgressLevel>(value);
    Raise(GlobalEventType::ProgressLevelChanged);
}

int32_t ProgressSystem::CurrentXP() {
    GuardXP();
    return Registry().GetResourceCount<Resources::XP>();
}

void ProgressSystem::SetCurrentXP(int32_t value) {
    GuardXP();
    if (value == CurrentXP()) return;
    Registry().SetResource<Resources::XP>(value);
    Raise(GlobalEventType::XPChanged);
    const ProgressSettings* s = settings.Get();
    // The flag is set while CheckLevels itself lowers the XP; that nested call still raises
    // XPChanged but must not start a second loop.
    if (s != nullptr && s->OpenLevelsWithXP && !_checkingLevels) CheckLevels();
}

const ProgressLevelSetting* ProgressSystem::NextLevelSetting() {
    GuardXP();
    const ProgressSettings* s = settings.Get();
    if (s == nullptr) return nullptr;
    const int32_t level = CurrentProgressLevel();
    // The level doubles as the index: with 3 entries, levels 0 to 2 have a next step and level 3
    // has none.
    if (level < 0 || static_cast<size_t>(level) >= s->levelSettings.size()) return nullptr;
    return &s->levelSettings[static_cast<size_t>(level)];
}

// With thresholds 100 and 150 and 270 XP at level 0, clearing leaves 170 at level 1, then 20 at
// level 2. Without clearing, the XP stays 270 and is compared whole with each threshold, which
// also ends at level 2.
void ProgressSystem::CheckLevels() {
    GuardXP();
    _checkingLevels = true;
    // Resets the flag on a thrown exception too; left set, it would stop later XP changes from
    // opening levels.
    struct Done {
        bool& Flag;
        ~Done() { Flag = false; }
    } done{_checkingLevels};
    while (const ProgressLevelSetting* next = NextLevelSetting()) {
        const int32_t required = next->XpRequired;
        if (CurrentXP() < required) break;
        const ProgressSettings* s = settings.Get();
        if (s != nullptr && s->ClearXPAfterEachLevel) SetCurrentXP(CurrentXP() - required);
        SetCurrentProgressLevel(CurrentProgressLevel() + 1);
    }
}

void ProgressSystem::AddXP(int32_t count) {
    // Summed in 64 bits: 2147483600 plus 100 would overflow int32_t, so it is clamped to
    // 2147483647.
    const int64_t sum = static_cast<int64_t>(CurrentXP()) + count;
    SetCurrentXP(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

void ProgressSystem::OpenNextLevel() { SetCurrentProgressLevel(CurrentProgressLevel() + 1); }

bool ProgressSystem::FeatureIsUnlocked(GameFeatureType type) {
    const ProgressSettings* s = settings.Get();
    const GameFeatureSetting* feature = s != nullptr ? s->GetFeatureSetting(type) : nullptr;
    if (feature == nullptr)
        throw std::runtime_error(Platform::Format("[ProgressSystem] - feature {0} is not configured in |{1}|",
                                                  static_cast<int32_t>(type), s != nullptr ? s->AssetPath() : "none"));
    // A requirement of 3 is met from level 3 upward.
    return CurrentProgressLevel() >= feature->ProgressLevelRequired;
}

}  // namespace Keystack::Systems::Progress

IRONVALE_REGISTER_COMPONENT(Keystack::Systems::Progress::ProgressSystem)
