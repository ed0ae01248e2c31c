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

// Whether what is stored under the data directory is synced to the disk before the write returns
// (the default: stored progress survives a power cut). A headless run turns it off for the whole
// process: what it stores still reaches the files, and later runs read it back, but it never
// waits for the disk.
void SetSyncedWrites(bool synced);
[[nodiscard]] bool SyncedWrites();

}  // namespace Platform
