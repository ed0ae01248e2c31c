/*
 * Picks the data directory from the flag, then the environment, then the working directory, and
 * holds two process-wide settings: that directory and whether writes are synced. Resolving stores
 * nothing: a caller passes the result to SetDataDirectory, and until then DataDirectory returns an
 * empty path.
 */
#include "platform/core/data_directory.h"

#include <atomic>

#include <cstdlib>

namespace Platform {

namespace {
std::filesystem::path& CurrentDirectory() {
    static std::filesystem::path directory;
    return directory;
}

std::optional<std::filesystem::path> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so an empty XDG_DATA_HOME falls through to HOME.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}
}  // namespace

std::filesystem::path ResolveDataDirectory(const std::optional<std::filesystem::path>& fromFlag) {
    if (fromFlag && !fromFlag->empty()) return *fromFlag;
    if (auto own = FromEnvironment("IRONVALE_DATA_DIR")) return *own;
    if (auto xdg = FromEnvironment("XDG_DATA_HOME")) return *xdg / "ironvale";
    if (auto home = FromEnvironment("HOME")) return *home / ".local" / "share" / "ironvale";
    // No home at all (a bare service account): keep the data next to where we were started.
    return std::filesystem::current_path() / "ironvale-data";
}

void SetDataDirectory(const std::filesystem::path& directory) { CurrentDirectory() = directory; }

const std::filesystem::path& DataDirectory() { return CurrentDirectory(); }

namespace {
std::atomic<bool> g_syncedWrites{true};
}  // namespace

void SetSyncedWrites(bool synced) { g_syncedWrites = synced; }

bool SyncedWrites() { return g_syncedWrites; }

}  // namespace Platform
