/*
 * Keeps baked tiles on disk under names hashed from the bake's inputs, so that unchanged geometry
 * and settings load instead of being baked again. BuildOrReadTile drives it: it hashes the inputs
 * into a key, tries the stored file, and on a miss bakes and stores the result. Reading checks
 * header, length and checksum before a tile is handed out, and a file that fails counts as a miss.
 * The data of a returned tile belongs to the caller.
 */
#include "platform/navigation/internal/nav_mesh_cache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace Platform::Navigation::Detail {

namespace {

// Bumped whenever the bake or this file's layout changes: older files then go unread.
constexpr uint32_t kFormat = 1;
// Eight characters without a closing zero, so sizeof covers exactly the bytes stored and compared.
constexpr char kMagic[8] = {'I', 'V', 'N', 'A', 'V', 'M', 'S', 'H'};

// Written and read as raw bytes in the machine's own byte order, directly followed by Size bytes
// of tile data.
struct FileHeader {
    char Magic[8];
    uint32_t Format;
    uint32_t MeshVersion;  // Detour's own
    uint64_t Key[2];
    uint32_t PolygonCount;
    uint32_t Size;
    uint64_t Checksum;
};
// 8 + 4 + 4 + 16 + 4 + 4 + 8 = 48, so this holds only while there is no padding between the
// fields.
static_assert(sizeof(FileHeader) == 48);

// Two independent word-wise lanes over the bytes (64 bits each): a chance match of both is out
// of reach for the few files a data directory holds.
class Hasher {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            Word(word);
        }
        // The last 0 to 7 bytes go in as one more word with their count in the top byte: 12 bytes
        // give one full word and a tail of 4 marked 4. That keeps a short tail apart from the same
        // tail followed by zeros.
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, size - i);
        Word(tail ^ (static_cast<uint64_t>(size - i) << 56));
    }
    void Count(size_t n) { Word(static_cast<uint64_t>(n)); }
    // The count goes in first, so moving an element from one list to the next changes the hash. T
    // is hashed by its raw bytes and so must have no padding.
    template <typename T>
    void Items(const std::vector<T>& items) {
        Count(items.size());
        if (!items.empty()) Bytes(items.data(), items.size() * sizeof(T));
    }
    [[nodiscard]] std::array<uint64_t, 2> Finish() const { return {Mix(_a), Mix(_b ^ _a)}; }

private:
    // Each step can be undone, so different words stay different while every input bit spreads
    // over the result.
    static uint64_t Mix(uint64_t x) {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }
    // Multiplying carries bits only upward; the rotation and the shift bring high bits back down.
    // The order of the words matters in both lanes.
    void Word(uint64_t w) {
        _a = (_a ^ w) * 0x100000001b3ull;
        _a = (_a << 29) | (_a >> 35);
        _b = (_b + Mix(w ^ 0x9e3779b97f4a7c15ull)) * 0xff51afd7ed558ccdull;
        _b ^= _b >> 33;
    }
    uint64_t _a = 0xcbf29ce484222325ull;
    uint64_t _b = 0x84222325cbf29ce4ull;
};

uint64_t Checksum(const unsigned char* data, size_t size) {
    Hasher h;
    h.Bytes(data, size);
    const auto words = h.Finish();
    return words[0] ^ words[1];
}

void Refuse(const std::filesystem::path& file, const char* why) {
    Log::Warning(Format("[NAVIGATION] The stored mesh |{0}| is {1}; the mesh is baked anew", file.string(), why));
}

}  // namespace

// Two words of 16 digits each and the closing zero make 33. Zero padding keeps the name at 32
// digits.
std::string BakeKey::Hex() const {
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(Words[0]),
                  static_cast<unsigned long long>(Words[1]));
    return text;
}

// Whatever shapes the mesh has to go in here: an input left out could change and still find the
// old file. Floats count by their bits, so 0 and -0 give different keys, which costs no more than
// another bake.
BakeKey KeyOf(const BakeGeometry& geometry, const NavigationSettings& settings) {
    Hasher h;
    h.Count(kFormat);
    h.Count(DT_NAVMESH_VERSION);
    const float fields[] = {settings.agentRadius, settings.agentHeight, settings.agentMaxClimb,
                            settings.agentMaxSlope, settings.cellSize,    settings.cellHeight};
    h.Bytes(fields, sizeof fields);
    h.Items(geometry.Vertices);
    h.Items(geometry.Triangles);
    h.Items(geometry.Areas);
    h.Count(geometry.Obstacles.size());
    for (const ObstacleFootprint& obstacle : geometry.Obstacles) {
        h.Count(obstacle.Points.size());
        for (const Vector3& p : obstacle.Points) {
            const float xyz[] = {p.x, p.y, p.z};
            h.Bytes(xyz, sizeof xyz);
        }
        const float heights[] = {obstacle.MinY, obstacle.MaxY};
        h.Bytes(heights, sizeof heights);
    }
    return BakeKey{h.Finish()};
}

std::filesystem::path CacheFile(const std::filesystem::path& directory, const BakeKey& key) {
    return directory / (key.Hex() + ".navmesh");
}

BakedTile ReadCachedTile(const std::filesystem::path& directory, const BakeKey& key) {
    const std::filesystem::path file = CacheFile(directory, key);
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};  // not stored yet
    FileHeader header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) {
        Refuse(file, "cut short");
        return {};
    }
    if (std::memcmp(header.Magic, kMagic, sizeof kMagic) != 0 || header.Format != kFormat ||
        header.MeshVersion != DT_NAVMESH_VERSION) {
        Refuse(file, "of another format");
        return {};
    }
    // The key is in the file name too; this catches a file that was renamed or copied.
    if (header.Key[0] != key.Words[0] || header.Key[1] != key.Words[1]) {
        Refuse(file, "of other inputs");
        return {};
    }
    // Checked before allocating: the lower bound lets the mesh header be copied out below, the
    // upper one keeps the size within an int.
    if (header.Size < sizeof(dtMeshHeader) || header.Size > (1u << 30)) {
        Refuse(file, "damaged");
        return {};
    }
    auto* data = static_cast<unsigned char*>(dtAlloc(header.Size, DT_ALLOC_PERM));
    if (data == nullptr) return {};
    // The file must end right after the data. When the read itself fails the stream is in a failed
    // state, when bytes are left over it is still good, and the message below tells the two apart
    // by that.
    if (!in.read(reinterpret_cast<char*>(data), header.Size) || in.peek() != std::ifstream::traits_type::eof()) {
        dtFree(data);
        Refuse(file, in ? "longer than it says" : "cut short");
        return {};
    }
    dtMeshHeader mesh;
    std::memcpy(&mesh, data, sizeof mesh);
    if (Checksum(data, header.Size) != header.Checksum || mesh.magic != DT_NAVMESH_MAGIC ||
        mesh.version != DT_NAVMESH_VERSION || mesh.polyCount != static_cast<int>(header.PolygonCount)) {
        dtFree(data);
        Refuse(file, "damaged");
        return {};
    }
    return BakedTile{data, static_cast<int>(header.Size), static_cast<int>(header.PolygonCount)};
}

bool WriteCachedTile(const std::filesystem::path& directory, const BakeKey& key, const BakedTile& tile) {
    if (tile.Data == nullptr || tile.Size <= 0) return false;
    const std::filesystem::path file = CacheFile(directory, key);
    std::error_code error;
    // A failure here is not looked at, because opening the file below then fails and is reported.
    std::filesystem::create_directories(directory, error);
    // Aside under a name of this process and write: engines on other threads or in other
    // processes may store the same mesh at the same time.
    static std::atomic<int64_t> writes{0};
    const std::filesystem::path aside =
        file.string() + Format(".{0}-{1}.part", static_cast<int64_t>(::getpid()), writes.fetch_add(1));
    FileHeader header{};
    std::memcpy(header.Magic, kMagic, sizeof kMagic);
    header.Format = kFormat;
    header.MeshVersion = DT_NAVMESH_VERSION;
    header.Key[0] = key.Words[0];
    header.Key[1] = key.Words[1];
    header.PolygonCount = static_cast<uint32_t>(tile.PolygonCount);
    header.Size = static_cast<uint32_t>(tile.Size);
    header.Checksum = Checksum(tile.Data, static_cast<size_t>(tile.Size));
    bool written = false;
    {
        // The inner scope closes the file before it is renamed.
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        written = out && out.write(reinterpret_cast<const char*>(&header), sizeof header) &&
                  out.write(reinterpret_cast<const char*>(tile.Data), tile.Size) && out.flush();
    }
    // The rename replaces any older file in one step, so a reader meets a whole file or none. It
    // also sets error anew, clearing what create_directories left.
    if (written) std::filesystem::rename(aside, file, error);
    if (!written || error) {
        std::filesystem::remove(aside, error);
        Log::Warning(Format("[NAVIGATION] The baked mesh could not be stored as |{0}|", file.string()));
        return false;
    }
    return true;
}

BakedTile BuildOrReadTile(const BakeGeometry& geometry, const NavigationSettings& settings,
                          const std::filesystem::path& directory, bool& fromCache) {
    fromCache = false;
    if (directory.empty()) return BuildTile(geometry, settings);
    const BakeKey key = KeyOf(geometry, settings);
    BakedTile tile = ReadCachedTile(directory, key);
    if (tile.Data != nullptr) {
        fromCache = true;
        return tile;
    }
    tile = BuildTile(geometry, settings);
    // A failed bake is not stored, so the next try bakes again. A failed store is ignored, as the
    // tile in memory is still good.
    if (tile.Data != nullptr) WriteCachedTile(directory, key, tile);
    return tile;
}

}  // namespace Platform::Navigation::Detail
