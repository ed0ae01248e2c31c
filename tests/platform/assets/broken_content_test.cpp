/*
 * Feeds the asset loader faulty JSON and links that lead out of the content root, and checks that
 * each problem is logged with its place while the rest still loads. A table case is written into a
 * scratch content tree, which then becomes the asset root; the folder of the case's file decides
 * whether it is loaded as a scene, through a scene that refers to a template, or as a settings
 * asset. The verdict comes from both the load result and the captured log lines. The link test
 * creates real symbolic links, so it needs a file system and an account that allow them.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "platform/assets/hierarchy_reader.h"
#include "test_types.h"

namespace {

// One broken file each; the problem must name the file and the JSON path, and loading goes on.
struct BrokenCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* Name;
    const char* File;  // under the scratch assets directory
    const char* Text;
    const char* ProblemFile;
    // Empty when the problem concerns the file as a whole; the expected log text then has no path
    // part.
    const char* JsonPath;
    const char* Message;  // a fragment of the problem text
};

// The test loads fixed names, so a scene case has to be scenes/Level.json, a template case
// templates/loop.json and a settings case settings/bad.json. A case under another name would be
// written to disk but not loaded, and its message would not appear.
const BrokenCase kBroken[] = {
    {"MalformedJson", "scenes/Level.json", R"({"objects": [ {"name": "A",, } ]})", "scenes/Level.json", "",
     "not valid JSON at line 1"},
    {"WrongFieldType", "scenes/Level.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Soldier", "rank": "high"}]}]})", "scenes/Level.json",
     "objects[0].components[0].rank", "expects a whole number, found a string"},
    {"UnknownComponentType", "scenes/Level.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Wizard"}]}]})", "scenes/Level.json",
     "objects[0].components[0].type", "unknown component type 'Wizard'"},
    {"UnknownField", "scenes/Level.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Soldier", "rnak": 2}]}]})", "scenes/Level.json",
     "objects[0].components[0].rnak", "unknown field of Soldier"},
    {"UnknownObjectMember", "scenes/Level.json", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})",
     "scenes/Level.json", "objects[0].postion", "unknown member of an object"},
    {"DanglingReference", "scenes/Level.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Soldier", "buddy": {"ref": "B/C"}}]}]})",
     "scenes/Level.json", "objects[0].components[0].buddy", "refers to 'B/C', which is not in this file"},
    {"MissingAsset", "scenes/Level.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Soldier", "preset": {"asset": "settings/none"}}]}]})",
     "scenes/Level.json", "objects[0].components[0].preset", "asset 'settings/none' not found"},
    {"WrongAssetType", "scenes/Level.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Soldier", "preset": {"asset": "settings/palette"}}]}]})",
     "scenes/Level.json", "objects[0].components[0].preset", "is a Palette, not a UnitPreset"},
    {"UnknownEnumValue", "scenes/Level.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Soldier", "side": "Neutral"}]}]})", "scenes/Level.json",
     "objects[0].components[0].side", "unknown value 'Neutral' (one of: Player, Enemy)"},
    {"UnknownLayer", "scenes/Level.json", R"({"objects": [{"name": "A", "layer": "Lava"}]})", "scenes/Level.json",
     "objects[0].layer", "layer 'Lava' is not defined"},
    {"UnknownTag", "scenes/Level.json", R"({"objects": [{"name": "A", "tag": "Wizard"}]})", "scenes/Level.json",
     "objects[0].tag", "tag 'Wizard' is not defined"},
    {"TemplateContainsItself", "templates/loop.json",
     R"({"root": {"name": "Loop", "children": [{"template": "loop"}]}})", "templates/loop.json",
     "root.children[0].template", "template 'loop' contains itself"},
    {"BadAssetField", "settings/bad.json", R"({"type": "UnitPreset", "stats": {"health": 1.5}})",
     "settings/bad.json", "stats.health", "expects a whole number"},
    {"UnknownImplementer", "settings/bad.json", R"({"type": "UnitPreset", "effects": [{"type": "Explode"}]})",
     "settings/bad.json", "effects[0]", "unknown type 'Explode'"},
    {"BadColour", "settings/bad.json", R"({"type": "UnitPreset", "tint": "#GG0000"})", "settings/bad.json", "tint",
     "not hexadecimal"},
    // The second entry would read the squad again while the first's references wait to be filled in.
    {"ComponentListedTwice", "scenes/Level.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Soldier", "squad": [{"ref": "A"}]},
                                                  {"type": "Soldier", "squad": [{"ref": "A"}, {"ref": "A"}]}]}]})",
     "scenes/Level.json", "objects[0].components[1]", "component type 'Soldier' is listed twice on this object"},
    {"WrongVectorSize", "scenes/Level.json", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
     "scenes/Level.json", "objects[0].position", "expects 3 numbers, found 2"},
};

class BrokenContent : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, IsReportedWithFileAndPathAndSkipped) {
    const BrokenCase& c = GetParam();
    Testing::ScratchDir dir;
    // The palette is there for WrongAssetType, which needs an asset that exists but has the wrong
    // type; without it the case would report a missing asset instead.
    for (const char* file : {"build_scenes.json", "project_settings.json", "settings/palette.json"}) {
        std::filesystem::create_directories((dir.Path / file).parent_path());
        std::filesystem::copy_file(Testing::TestData() / file, dir.Path / file);
    }
    dir.Write(c.File, c.Text);
    // Written for each case but loaded only for the template one: a template is read here through
    // a component that refers to it.
    dir.Write("scenes/Host.json",
              R"({"objects": [{"name": "Host", "components": [{"type": "Soldier", "spawnTemplate": {"template": "loop"}}]}]})");
    Testing::ContentWorld content;
    content.UseRoot(dir.Path);

    const std::string file = c.File;
    if (file.rfind("scenes/", 0) == 0) {
        // Only text that is not JSON at all makes the scene fail to load; other faults are skipped
        // and the load still succeeds. The double comma is how the test recognises such text, so a
        // further malformed case must contain one.
        const bool parses = std::string(c.Text).find(",,") == std::string::npos;
        EXPECT_EQ(Platform::SceneManager::LoadScene("Level"), parses);
    } else if (file.rfind("templates/", 0) == 0) {
        // The scene loads; the template loads without the instance of itself.
        EXPECT_TRUE(Platform::SceneManager::LoadScene("Host"));
        // The reference itself must survive: only the nested instance of loop is left out, so the
        // template exists with no children.
        const auto& loop = Platform::Object::FindObjectOfType<Testing::Soldier>()->spawnTemplate;
        ASSERT_TRUE(loop);
        EXPECT_EQ(loop->GetTransform().ChildCount(), 0u);
    } else {
        EXPECT_NE(Platform::AssetStore::Load<Testing::UnitPreset>("settings/bad"), nullptr);  // usable, with defaults
    }
    bool found = false;
    std::string seen;
    // Gathered before the search so that a failure prints the whole log, not just the lines up to
    // some point.
    for (const auto& line : content.log.Lines()) seen += line.Text + "\n";
    for (const auto& line : content.log.Lines()) {
        // Gives, for example, "scenes/Level.json: objects[0].layer: ". The closing colon ends the
        // path, so an expected "effects[0]" is not satisfied by a problem reported at
        // "effects[0].type". The place and the message must be found in the same line; further
        // lines in the log do not fail the test.
        const std::string expected = std::string(c.ProblemFile) + (std::string(c.JsonPath).empty() ? "" : ": " + std::string(c.JsonPath)) + ": ";
        if (line.Text.find(expected) != std::string::npos && line.Text.find(c.Message) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << "log was:\n" << seen;
}

INSTANTIATE_TEST_SUITE_P(Assets, BrokenContent, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.Name; });

// The game loads through links that stay inside the assets folder and never reads a file that a
// link leads to outside it (a template, a settings asset, a scene of the build list).
TEST(Links, OnlyFilesInsideTheAssetsFolderAreRead) {
    Testing::ScratchDir dir;
    for (const char* file : {"build_scenes.json", "project_settings.json"}) {
        std::filesystem::create_directories((dir.Path / file).parent_path());
        std::filesystem::copy_file(Testing::TestData() / file, dir.Path / file);
    }
    // The root is one level down in the scratch directory, so that "outside" can be its sibling:
    // on disk, but not under the root.
    const std::filesystem::path assets = dir.Path / "assets";
    const std::filesystem::path outside = dir.Path / "outside";
    std::filesystem::create_directories(assets);
    for (const char* file : {"build_scenes.json", "project_settings.json"}) std::filesystem::rename(dir.Path / file, assets / file);
    dir.Write("outside/rock.json", R"({"root": {"name": "Rock"}})");
    dir.Write("outside/preset.json", R"({"type": "UnitPreset", "title": "secret"})");
    dir.Write("assets/shared/rock.json", R"({"root": {"name": "Rock"}})");
    std::filesystem::create_directories(assets / "templates");
    std::filesystem::create_directories(assets / "settings");
    // A relative target is resolved from the folder that holds the link, so "../shared" seen from
    // assets/templates is assets/shared, still inside the root. The next two links leave it, one
    // through a linked folder and one as a linked file.
    std::filesystem::create_directory_symlink("../shared", assets / "templates" / "inside");
    std::filesystem::create_directory_symlink(outside, assets / "templates" / "away");
    std::filesystem::create_symlink(outside / "preset.json", assets / "settings" / "preset.json");

    Testing::ContentWorld content;
    content.UseRoot(assets);
    EXPECT_NE(Platform::AssetStore::LoadTemplate("inside/rock"), nullptr);
    EXPECT_EQ(Platform::AssetStore::LoadTemplate("away/rock"), nullptr);
    EXPECT_EQ(Platform::AssetStore::Load<Testing::UnitPreset>("settings/preset"), nullptr);
    // A file that is simply missing could also give null, so the log text is what shows that the
    // link was followed and refused. It names the path under the assets folder, not the link's
    // target.
    EXPECT_TRUE(content.log.Contains(Platform::LogLevel::Error, "templates/away/rock.json links to a file outside the assets folder"));
    EXPECT_TRUE(content.log.Contains(Platform::LogLevel::Error, "settings/preset.json links to a file outside the assets folder"));
}

}  // namespace
