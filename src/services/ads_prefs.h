#pragma once
// The testers' ads switch in stored settings: "ADS_ENABLED_KEY" holds 1 (on) or 0 (off).

#include <cstdint>
#include <string_view>

namespace Services::Monetization {

class AdsPrefs {
public:
    static constexpr std::string_view Key = "ADS_ENABLED_KEY";
    static constexpr int32_t ENABLED = 1;
    static constexpr int32_t DISABLED = 0;

    // On exactly when the stored value is 1; a missing key reads as on.
    [[nodiscard]] static bool GetADsState();
    static void SetADsState(bool enabled);
};

}  // namespace Services::Monetization
