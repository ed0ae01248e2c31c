#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/check_content.h"

namespace {

struct Scratch {
    std::filesystem::path Root = std::filesystem::temp_directory_path() / ("ironvale-check-" + std::to_string(::getpid()));
    Scratch() {
        std::filesystem::remove_all(Root);
        Write("build_scenes.json", R"({"scenes": ["Level_01"]})");
        Write("project_settings.json", R"({"tags": ["Friend"]})");
    }
    ~Scratch() { std::filesystem::remove_all(Root); }
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((Root / relative).parent_path());
        std::ofstream(Root / relative) << text;
    }
};

TEST(CheckContent, CleanContentHasNoProblems) {
    Scratch s;
    s.Write("scenes/Level_01.json", R"({"objects": [{"name": "Ground", "tag": "Friend", "children": [{"template": "rock"}]}]})");
    s.Write("templates/rock.json", R"({"root": {"name": "Rock", "scale": [2, 1, 2]}})");
    std::ostringstream out;
    EXPECT_EQ(Ironvale::App::CheckContent(s.Root, out), 0) << out.str();
    EXPECT_EQ(out.str(), "");
}

TEST(CheckContent, EveryBrokenFileGetsLinesWithFileAndPath) {
    Scratch s;
    s.Write("build_scenes.json", R"({"scenes": ["Level_01", "Level_02"]})");
    s.Write("scenes/Level_01.json", R"({"objects": [{"name": "A", "tag": "Wizard", "children": [{"template": "missing"}]}]})");
    s.Write("templates/broken.json", R"({"root": {"name": "B", "components": [{"type": "NoSuchThing"}]}})");
    s.Write("settings/odd.json", R"({"type": "NoSuchAsset"})");
    s.Write("settings/garbage.json", "{ not json");
    std::ostringstream out;
    const int errors = Ironvale::App::CheckContent(s.Root, out);
    const std::string report = out.str();
    EXPECT_EQ(errors, 6) << report;
    for (const char* expected : {
             "scenes/Level_01.json: objects[0].tag: tag 'Wizard' is not defined",
             "scenes/Level_01.json: objects[0].children[0].template: template 'missing' not found",
             "templates/broken.json: root.components[0].type: unknown component type 'NoSuchThing'",
             "settings/odd.json: type: unknown asset type 'NoSuchAsset'",
             "settings/garbage.json: not valid JSON at line 1",
             "build_scenes.json: scenes[1]: scene 'Level_02' has no file in scenes/",
         }) {
        EXPECT_NE(report.find(expected), std::string::npos) << "missing: " << expected << "\nreport:\n" << report;
    }
}

}  // namespace
