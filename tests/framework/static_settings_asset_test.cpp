/*
 * Checks how a settings class finds its single asset: by a path built from the class name, through
 * Instance(), which keeps a loaded asset but not a failed lookup.
 */
#include <gtest/gtest.h>

#include "framework_types.h"

namespace FrameworkTesting {
namespace {

TEST(StaticSettingsAssets, AreFoundByClassNameAndLoadedOnce) {
    FrameworkWorld world;
    EXPECT_EQ(TestGlobals::ResourcePath(), "Settings/TestGlobals");
    const TestGlobals* first = TestGlobals::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->speed, 3);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(TestGlobals::Instance(), first);
    // Eleven Instance() calls so far, one load.
    EXPECT_EQ(TestGlobals::Loads, 1);
}

TEST(StaticSettingsAssets, AMissingAssetIsLookedForAgainNextTime) {
    ScratchDir root;
    root.Write("build_scenes.json", R"({"scenes": []})");
    FrameworkWorld world(root.Path);
    EXPECT_EQ(MissingGlobals::Instance(), nullptr);
    EXPECT_EQ(MissingGlobals::Instance(), nullptr);
    // Written only after two misses in the same world, so a remembered null would fail the next
    // check.
    root.Write("resources/Settings/MissingGlobals.json", R"({"type": "MissingGlobals"})");
    EXPECT_NE(MissingGlobals::Instance(), nullptr);
}

TEST(StaticSettingsAssets, AnAssetOfAnotherTypeAtThePathIsNone) {
    ScratchDir root;
    // The path matches MissingGlobals but the declared type does not, so Instance() must yield
    // null and log an error.
    root.Write("resources/Settings/MissingGlobals.json", R"({"type": "TestGlobals"})");
    FrameworkWorld world(root.Path);
    EXPECT_EQ(MissingGlobals::Instance(), nullptr);
    EXPECT_TRUE(world.log.Contains(Platform::LogLevel::Error, "is a TestGlobals, not a MissingGlobals"));
}

}  // namespace
}  // namespace FrameworkTesting
