#pragma once
// Opens a web address in the device's browser, through SDL (never a shell). Only "https:"
// addresses are opened; anything else is refused with one warning line. A run with no screen to
// show a browser on (headless, or an offscreen or dummy video driver) writes one line naming the
// address and opens nothing, so tests and tools never start a browser.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::Sdk {

enum class UrlOpenResult : int32_t {
    Opened = 0,
    Refused = 1,   // not an https: address
    NoScreen = 2,  // headless or offscreen: logged, not opened
    Failed = 3,    // the system could not open it
};

UrlOpenResult OpenUrl(std::string_view address);

// Whether OpenUrl would open `address` (an https: address with a host).
[[nodiscard]] bool IsOpenableUrl(std::string_view address);

// Tests stand in for the system's opener: while set, an openable address goes here (and counts
// as Opened) whatever the screen. Kept for the calling thread until its engine ends.
void SetUrlOpenerOverride(std::optional<std::function<void(const std::string&)>> opener);

}  // namespace Platform::Sdk
