/*
 * Builds a name for setting a damaged file aside from a UTC stamp and the first numbered suffix at
 * which neither the name nor a companion name is taken. It only probes the file system and creates
 * nothing.
 */
#include "platform/core/corrupt_name.h"

#include <ctime>
#include <string>

namespace Platform {

namespace {
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}
}  // namespace

bool PathTaken(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    // Errors other than not-found, such as permission denied, count as taken.
    return std::filesystem::exists(status) || (ec && ec != std::errc::no_such_file_or_directory);
}

std::optional<std::filesystem::path> FreeCorruptName(const std::filesystem::path& file,
                                                     std::span<const char* const> companions) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    for (int n = 0; n < 1000; ++n) {
        // The bare stamp comes first, then -1 up to -999.
        const std::filesystem::path candidate = n == 0 ? base : base + "-" + std::to_string(n);
        bool free = !PathTaken(candidate);
        for (const char* companion : companions) free = free && !PathTaken(candidate.string() + companion);
        if (free) return candidate;
    }
    return std::nullopt;
}

}  // namespace Platform
