// Baked meshes kept under the data directory: read back byte for byte, refused (and baked anew)
// when a file is damaged or belongs to other inputs, never written without a data directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "nav_field.h"
#include "platform/core/data_directory.h"
#include "platform/navigation/nav_mesh_path.h"
#include "platform/navigation/navigation_module.h"
#include "testing/temp_dir.h"

using namespace Platform::Navigation;
using Platform::Vector3;

namespace {

class MeshCache : public Testing::NavField {
protected:
    void SetUp() override {
        NavField::SetUp();
        Platform::SetDataDirectory(_data.Path());
    }
    void TearDown() override {
        Platform::SetDataDirectory({});
        NavField::TearDown();
    }

    [[nodiscard]] std::filesystem::path Store() const { return _data / "navigation"; }
    [[nodiscard]] std::vector<std::filesystem::path> StoredFiles() const {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(Store()))
            for (const auto& entry : std::filesystem::directory_iterator(Store())) files.push_back(entry.path());
        return files;
    }
    // Bakes and returns the mesh data; `fromCache` tells whether it was read back.
    static std::vector<unsigned char> Bake(bool& fromCache) {
        EXPECT_TRUE(NavMesh::Bake());
        fromCache = NavigationModule::Current().MeshFromCache();
        return NavigationModule::Current().MeshData();
    }
    // The way across the gap: the same mesh gives the same corners.
    static std::vector<Vector3> WayAcross() {
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath({-4.f, 0.f, -6.f}, {-4.f, 0.f, 6.f}, path));
        return path.Corners();
    }

    Testing::TempDir _data{"ironvale-navcache"};
};

TEST_F(MeshCache, AStoredMeshIsReadBackByteForByte) {
    bool fromCache = true;
    const std::vector<unsigned char> baked = Bake(fromCache);
    EXPECT_FALSE(fromCache);
    ASSERT_FALSE(baked.empty());
    const std::vector<Vector3> way = WayAcross();
    ASSERT_EQ(StoredFiles().size(), 1u);

    const std::vector<unsigned char> read = Bake(fromCache);
    EXPECT_TRUE(fromCache);
    EXPECT_EQ(read, baked);
    EXPECT_EQ(WayAcross(), way);
    EXPECT_EQ(StoredFiles().size(), 1u) << "reading stores nothing new";
    EXPECT_EQ(_quiet.Count(Platform::LogLevel::Warning), 0u);
}

TEST_F(MeshCache, OtherInputsBakeAndStoreAMeshOfTheirOwn) {
    bool fromCache = true;
    const std::vector<unsigned char> before = Bake(fromCache);
    // The wall moves: its old mesh must not be taken for the new ground.
    Testing::AddBox(Testing::Placed("Second wall", {1.5f, 0.5f, 5.f}, Testing::kObstacle), {9.f, 1.f, 1.f});
    const std::vector<unsigned char> after = Bake(fromCache);
    EXPECT_FALSE(fromCache);
    EXPECT_NE(after, before);
    EXPECT_EQ(StoredFiles().size(), 2u);
    NavMesh::SetSettings({.agentRadius = 0.5f});
    Bake(fromCache);
    EXPECT_FALSE(fromCache) << "another agent size is another bake";
    EXPECT_EQ(StoredFiles().size(), 3u);
}

TEST_F(MeshCache, WithoutADataDirectoryNothingIsStored) {
    Platform::SetDataDirectory({});
    bool fromCache = true;
    Bake(fromCache);
    EXPECT_FALSE(fromCache);
    Bake(fromCache);
    EXPECT_FALSE(fromCache);
    EXPECT_TRUE(StoredFiles().empty());
}

// A stored file that is not sound is refused with one warning naming it, the mesh is baked anew
// exactly as before, and the file is stored again soundly (the next bake reads it).
TEST_F(MeshCache, UnsoundFilesAreRefusedAndReplaced) {
    using Bytes = std::string;
    struct Case {
        const char* Name;
        std::function<void(Bytes&)> Damage;
    };
    const std::vector<Case> cases = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"header cut short", [](Bytes& b) { b.resize(20); }},
        {"mesh cut short", [](Bytes& b) { b.resize(b.size() - 1); }},
        {"longer than it says", [](Bytes& b) { b += "tail"; }},
        {"another format", [](Bytes& b) { b[8] = static_cast<char>(b[8] + 1); }},
        {"key of other inputs", [](Bytes& b) { b[16] = static_cast<char>(b[16] ^ 0x40); }},
        {"size field too large", [](Bytes& b) { b[36] = static_cast<char>(b[36] + 1); }},
        {"a mesh byte flipped", [](Bytes& b) { b[b.size() / 2 + 24] = static_cast<char>(b[b.size() / 2 + 24] ^ 1); }},
        {"checksum changed", [](Bytes& b) { b[40] = static_cast<char>(b[40] ^ 1); }},
        {"not a mesh", [](Bytes& b) { b.assign(b.size(), 'x'); }},
    };
    bool fromCache = true;
    const std::vector<unsigned char> baked = Bake(fromCache);
    const std::vector<Vector3> way = WayAcross();
    ASSERT_EQ(StoredFiles().size(), 1u);
    const std::filesystem::path file = StoredFiles()[0];
    Bytes sound;
    {
        std::ifstream in(file, std::ios::binary);
        sound.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bytes damaged = sound;
        c.Damage(damaged);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << damaged;
        }
        Platform::LogCapture log;
        EXPECT_EQ(Bake(fromCache), baked);
        EXPECT_FALSE(fromCache);
        EXPECT_EQ(WayAcross(), way);
        ASSERT_EQ(log.Count(Platform::LogLevel::Warning), 1u);
        EXPECT_NE(log.Lines()[0].Text.find(file.filename().string()), std::string::npos) << log.Lines()[0].Text;
        EXPECT_EQ(Bake(fromCache), baked);
        EXPECT_TRUE(fromCache) << "stored again soundly";
    }
    EXPECT_EQ(StoredFiles().size(), 1u) << "nothing left aside";
}

}  // namespace
