#pragma once
// Where stored settings, analytics and logs live: --data-dir, else IRONVALE_DATA_DIR,
// else $XDG_DATA_HOME/ironvale, else ~/.local/share/ironvale.

#include <filesystem>
#include <optional>

namespace Platform {

[[nodiscard]] std::filesystem::path ResolveDataDirectory(const std::optional<std::filesystem::path>& fromFlag);

// The directory of this run; set once at start-up (tests set their own temporary one).
void SetDataDirectory(const std::filesystem::path& directory);
[[nodiscard]] const std::filesystem::path& DataDirectory();

}  // namespace Platform
