#pragma once
// Where a damaged file is kept aside before starting from defaults: <file>.corrupt-<UTC stamp>,
// then -1, -2 … while that name is taken.

#include <filesystem>
#include <span>
#include <optional>

namespace Platform {

// True when something (even a dangling link) already has this name, or it cannot be told.
[[nodiscard]] bool PathTaken(const std::filesystem::path& path);

// A free name to keep `file` under; `companions` are suffixes ("-wal") that must be free beside it
// too. None when no name is free.
[[nodiscard]] std::optional<std::filesystem::path> FreeCorruptName(const std::filesystem::path& file,
                                                                   std::span<const char* const> companions = {});

}  // namespace Platform
