#pragma once
// Baked meshes kept under the data directory, one file per bake input: a level baked once is read
// back on later starts instead of being baked again. The file is named by a 128-bit hash of
// everything the bake reads (geometry, obstacle footprints, settings, the format), and carries
// that key again with a checksum of the mesh, so a file of other inputs, cut short or damaged is
// refused and the mesh baked anew.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/navigation/nav_mesh_builder.h"

namespace Platform::Navigation::Detail {

struct BakeKey {
    std::array<uint64_t, 2> Words{};
    [[nodiscard]] std::string Hex() const;
    bool operator==(const BakeKey&) const = default;
};

[[nodiscard]] BakeKey KeyOf(const BakeGeometry& geometry, const NavigationSettings& settings);

// Where the meshes of `key` are kept under `directory`.
[[nodiscard]] std::filesystem::path CacheFile(const std::filesystem::path& directory, const BakeKey& key);

// The stored mesh of `key`, allocated as BuildTile's (dtAlloc); null data when there is none, or,
// with one warning line naming the file, when it is not sound.
[[nodiscard]] BakedTile ReadCachedTile(const std::filesystem::path& directory, const BakeKey& key);

// Stores a baked mesh (written aside and renamed into place, so a reader never sees half a file);
// false, with one warning line, when it cannot be written.
bool WriteCachedTile(const std::filesystem::path& directory, const BakeKey& key, const BakedTile& tile);

// The mesh of these inputs: read from `directory` when a sound one is stored there, else baked
// (and stored). An empty directory bakes without storing. `fromCache` tells which happened.
[[nodiscard]] BakedTile BuildOrReadTile(const BakeGeometry& geometry, const NavigationSettings& settings,
                                        const std::filesystem::path& directory, bool& fromCache);

}  // namespace Platform::Navigation::Detail
