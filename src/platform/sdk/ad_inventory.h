#pragma once
// What the stand-in ad network has to offer, read from content (resources/Sdk/AdNetwork.json):
// per ad kind how often a load fills, how long it takes, which error codes a failure carries, how
// often a display fails and how the full-screen ad plays. Draws come from its own seeded stream,
// never the game's, so ads do not change the game's random sequence.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/reflection.h"

namespace Platform::Sdk {

struct AdKindInventory {
    static void Reflect(Reflector& r);

    float fillRate = 1.f;                       // share of loads that fill, 0 … 1
    float loadSecondsMin = 1.f;                 // seconds a load takes (the network's clock), at least …
    float loadSecondsMax = 3.f;                 // … and at most
    std::vector<int32_t> loadFailureCodes{204}; // a failed load carries one of these
    float displayFailureRate = 0.f;             // share of shows that fail to display, 0 … 1
    std::vector<int32_t> displayFailureCodes{-23};
    float lengthSeconds = 15.f;                 // how long the ad plays
    float closeAfterSeconds = 5.f;              // when the close control appears
    std::string rewardLabel = "coins";          // rewarded ads only
    int32_t rewardAmount = 1;
};

// The whole offer, as the network runs it.
struct AdInventory {
    uint32_t Seed = 1;
    float InitSeconds = 0.5f;
    int32_t OfflineFailureCode = -1009;
    AdKindInventory Interstitial;
    AdKindInventory Rewarded;

    // Brings every value into range; each fix is one error line naming `file`.
    void Sanitize(const std::string& file);
};

class AdInventorySettings final : public SettingsAsset {
public:
    IRONVALE_ASSET(AdInventorySettings, SettingsAsset)
    static constexpr std::string_view ResourcePath = "Sdk/AdNetwork";

    static void Reflect(Reflector& r);
    void OnLoaded() override;
    [[nodiscard]] AdInventory Inventory() const;

    uint32_t seed = 1;
    float initSeconds = 0.5f;            // seconds until the network reports itself ready
    int32_t offlineFailureCode = -1009;  // a load without any network reachability fails with this
    AdKindInventory interstitial;
    AdKindInventory rewarded;
};

}  // namespace Platform::Sdk
