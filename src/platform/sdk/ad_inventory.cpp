/*
 * Describes the ad offer to the reflection system and repairs its values after loading. OnLoaded
 * copies the reflected fields into an AdInventory, has that sanitize itself and copies the results
 * back, so the asset and each later Inventory() hold the corrected numbers. Both ad kinds go
 * through the same checks.
 */
#include "platform/sdk/ad_inventory.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace Platform::Sdk {

void AdKindInventory::Reflect(Reflector& r) {
    r.Field("fillRate", &AdKindInventory::fillRate);
    r.Field("loadSecondsMin", &AdKindInventory::loadSecondsMin);
    r.Field("loadSecondsMax", &AdKindInventory::loadSecondsMax);
    r.Field("loadFailureCodes", &AdKindInventory::loadFailureCodes);
    r.Field("displayFailureRate", &AdKindInventory::displayFailureRate);
    r.Field("displayFailureCodes", &AdKindInventory::displayFailureCodes);
    r.Field("lengthSeconds", &AdKindInventory::lengthSeconds);
    r.Field("closeAfterSeconds", &AdKindInventory::closeAfterSeconds);
    r.Field("rewardLabel", &AdKindInventory::rewardLabel);
    r.Field("rewardAmount", &AdKindInventory::rewardAmount);
}

void AdInventorySettings::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("seed", &AdInventorySettings::seed);
    r.Field("initSeconds", &AdInventorySettings::initSeconds);
    r.Field("offlineFailureCode", &AdInventorySettings::offlineFailureCode);
    r.Field("interstitial", &AdInventorySettings::interstitial);
    r.Field("rewarded", &AdInventorySettings::rewarded);
}

namespace {
// Out-of-range values are reported once and brought into range, so a run never stalls on them.
void Sanitize(AdKindInventory& kind, const std::string& file, const char* name) {
    // NaN and infinities fall to `lo`, since they have no nearest valid value: a fillRate of 1.5
    // becomes 1, but NaN becomes 0.
    auto clamp = [&](float& value, float lo, float hi, const char* field) {
        if (std::isfinite(value) && value >= lo && value <= hi) return;
        Log::Error(Format("{0}: {1}.{2}: {3} is outside {4} … {5}; using {6}", file, name, field, value, lo, hi,
                          std::isfinite(value) ? std::clamp(value, lo, hi) : lo));
        value = std::isfinite(value) ? std::clamp(value, lo, hi) : lo;
    };
    constexpr float Day = 86400.f;
    clamp(kind.fillRate, 0.f, 1.f, "fillRate");
    clamp(kind.displayFailureRate, 0.f, 1.f, "displayFailureRate");
    clamp(kind.loadSecondsMin, 0.f, Day, "loadSecondsMin");
    // Needs loadSecondsMin already corrected, as that is the lower bound here: a range of 5 to 3
    // becomes 5 to 5, never an inverted one.
    clamp(kind.loadSecondsMax, kind.loadSecondsMin, Day, "loadSecondsMax");
    clamp(kind.lengthSeconds, 0.f, Day, "lengthSeconds");
    clamp(kind.closeAfterSeconds, 0.f, Day, "closeAfterSeconds");
    // Filled in without an error line, so there is at least one code to choose from.
    if (kind.loadFailureCodes.empty()) kind.loadFailureCodes.push_back(204);
    if (kind.displayFailureCodes.empty()) kind.displayFailureCodes.push_back(-23);
}
}  // namespace

void AdInventory::Sanitize(const std::string& file) {
    // Qualified because the member function of the same name hides the helper here.
    Platform::Sdk::Sanitize(Interstitial, file, "interstitial");
    Platform::Sdk::Sanitize(Rewarded, file, "rewarded");
    // Unlike the times above, this one has no upper limit; infinity is still refused and becomes
    // 0.
    if (!std::isfinite(InitSeconds) || InitSeconds < 0.f) {
        Log::Error(Format("{0}: initSeconds: {1} is not a delay; using 0", file, InitSeconds));
        InitSeconds = 0.f;
    }
}

void AdInventorySettings::OnLoaded() {
    AdInventory checked = Inventory();
    checked.Sanitize(AssetPath());
    // offlineFailureCode is not copied back because Sanitize leaves it alone. A field that
    // Sanitize starts to correct needs a line here, or the asset keeps the raw value.
    seed = checked.Seed;
    initSeconds = checked.InitSeconds;
    interstitial = checked.Interstitial;
    rewarded = checked.Rewarded;
}

AdInventory AdInventorySettings::Inventory() const {
    // Filled by position, so the order must match the members of AdInventory; the two ad kinds
    // share a type and would swap without a compile error.
    return AdInventory{seed, initSeconds, offlineFailureCode, interstitial, rewarded};
}

}  // namespace Platform::Sdk

IRONVALE_REGISTER_ASSET(Platform::Sdk::AdInventorySettings)
