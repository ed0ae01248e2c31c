/*
 * Saves a reflected record through JsonFile, loads it back and compares, then checks what a caller
 * gets when the file is absent, malformed or impossible to write. SaveData covers a number, a
 * string, a list of records and a map keyed by an enumeration. Each test works in its own
 * ScratchDir.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "content_fixture.h"
#include "platform/assets/json_file.h"
#include "test_types.h"

namespace {

struct SaveData {
    int32_t fsf = 12;
    std::string sd = "sfsd";
    std::vector<Testing::Stats> history;
    std::map<Testing::Side, float> bySide;
    static void Reflect(Platform::Reflector& r) {
        r.Field("fsf", &SaveData::fsf).Field("sd", &SaveData::sd).Field("history", &SaveData::history).Field("bySide", &SaveData::bySide);
    }
};

TEST(JsonFile, RoundTripsIndentedAndReplacesWholeFiles) {
    Testing::ScratchDir dir;
    const auto file = dir.Path / "Save.json";
    SaveData data;
    data.fsf = 40;
    data.sd = "quote \" and \\ backslash, кириллица";
    data.history = {{3, 0.5f}, {7, 2.f}};
    data.bySide = {{Testing::Side::Enemy, 1.5f}};
    ASSERT_TRUE(Platform::JsonFile::Save(file, data));

    std::string text;
    ASSERT_TRUE(Platform::AssetStore::ReadFile(file, text));
    EXPECT_NE(text.find("\n    \"fsf\": 40"), std::string::npos);  // indented
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

    // Starts as true so that the check below proves Load clears the flag; a Load that left it
    // untouched would fail.
    bool problems = true;
    const auto back = Platform::JsonFile::Load<SaveData>(file, &problems);
    ASSERT_TRUE(back);
    EXPECT_FALSE(problems);
    EXPECT_EQ(back->fsf, 40);
    EXPECT_EQ(back->sd, data.sd);
    ASSERT_EQ(back->history.size(), 2u);
    EXPECT_EQ(back->history[1].health, 7);
    EXPECT_EQ(back->bySide.at(Testing::Side::Enemy), 1.5f);

    // The second text is shorter than the first, so bytes left over from the old file would break
    // the parse or bring the history back.
    data.history.clear();
    ASSERT_TRUE(Platform::JsonFile::Save(file, data));
    EXPECT_TRUE(Platform::JsonFile::Load<SaveData>(file)->history.empty());
}

TEST(JsonFile, MissingMalformedAndUnwritableFiles) {
    Platform::LogCapture log;
    Testing::ScratchDir dir;
    EXPECT_FALSE(Platform::JsonFile::Load<SaveData>(dir.Path / "none.json"));

    std::ofstream(dir.Path / "bad.json") << "{\"fsf\": ";
    bool problems = false;
    // Absent and malformed files differ: the first gives an empty result, the second a record with
    // its defaults and the flag set. A caller that tests only the result would take broken data
    // for a good load.
    const auto bad = Platform::JsonFile::Load<SaveData>(dir.Path / "bad.json", &problems);
    ASSERT_TRUE(bad);
    EXPECT_TRUE(problems);
    EXPECT_EQ(bad->fsf, 12);  // defaults stand
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "bad.json"));

    std::filesystem::create_directories(dir.Path / "taken.json");  // a directory where the file should go
    EXPECT_FALSE(Platform::JsonFile::Save(dir.Path / "taken.json", SaveData{}));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path / "taken.json"));
}

}  // namespace
