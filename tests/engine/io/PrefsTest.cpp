/*
 * Checks the preferences store by way of its file: one instance sets and saves values, and a
 * second one on the same path reads them back. What cannot be read leaves its keys absent and
 * gives one warning per instance, however many entries are bad, and a failed save logs an error.
 * The captured log is therefore part of the result, and a clean round trip must leave it empty.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/io/AtomicFile.h"
#include "engine/io/Json.h"
#include "engine/io/Prefs.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    // Nothing creates this file up front, so a test that does not write it starts with no
    // preferences.
    std::string File() const { return dir / "prefs.json"; }
    test::TempDir dir;
    LogCapture log;
};

TEST_F(PrefsTest, ValuesSurviveSaveAndANewInstance) {
    // Apart from the first, these keys test the encoding: an empty one, characters that JSON must
    // escape, and text outside ASCII.
    const std::vector<std::string> keys = {"ShowRate", "", "with \"quotes\"", "a/b\\c", "line\nbreak", "Grüße 🎵"};
    {
        Prefs prefs(File());
        EXPECT_FALSE(prefs.HasKey("ShowRate"));
        EXPECT_EQ(prefs.GetInt("ShowRate", 5), 5);
        // The values run from -20 over 0 to 30, so negative numbers and zero are covered and no
        // two keys share a value.
        for (size_t i = 0; i < keys.size(); ++i) prefs.SetInt(keys[i], int(i) * 10 - 20);
        prefs.SetInt("max", INT_MAX);
        prefs.SetInt("min", INT_MIN);
        prefs.SetString("name", "Mia");
        // Set and deleted before the save, so it must not reach the file.
        prefs.SetString("gone", "soon");
        prefs.DeleteKey("gone");
        EXPECT_TRUE(prefs.HasUnsavedChanges());
        ASSERT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.HasUnsavedChanges());
    }
    Prefs again(File());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(again.GetInt(keys[i], -1), int(i) * 10 - 20) << keys[i];
    EXPECT_EQ(again.GetInt("max"), INT_MAX);
    EXPECT_EQ(again.GetInt("min"), INT_MIN);
    EXPECT_EQ(again.GetString("name"), "Mia");
    EXPECT_FALSE(again.HasKey("gone"));
    // A value of the other type is treated as absent and gives the default, with no conversion and
    // no warning.
    EXPECT_EQ(again.GetInt("name", 7), 7) << "a string is not an int";
    EXPECT_EQ(again.GetString("ShowRate", "none"), "none") << "an int is not a string";
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PrefsTest, UnsavedChangesStayInMemory) {
    {
        Prefs prefs(File());
        // There is no Save() before the block ends, so this fails if destroying the instance
        // writes the file.
        prefs.SetInt("ShowRate", 3);
    }
    Prefs again(File());
    EXPECT_FALSE(again.HasKey("ShowRate"));
}

TEST_F(PrefsTest, CorruptFilesAreReportedOnceAndReadAsEmpty) {
    struct Case {
        const char* label;
        const char* content;
        const char* warning;
    };
    // The first three files are dropped whole; even the readable "ShowRate" ahead of the cut in
    // the truncated one is not rescued. The last two parse, and only their entries are refused:
    // 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN - 1.
    const Case cases[] = {
        {"garbage", "\x01\x02 not json at all", "is corrupt; starting with empty preferences"},
        {"truncated", R"({"ShowRate": 3, "name": "Mi)", "is corrupt; starting with empty preferences"},
        {"not an object", R"([["ShowRate", 3]])", "is corrupt; starting with empty preferences"},
        {"wrong types", R"({"a": [1], "b": 1.5, "c": true, "d": null, "e": {"x": 1}})",
         "entries 'a', 'b', 'c', 'd', 'e' are not whole 32-bit numbers or strings"},
        {"out of range", R"({"big": 2147483648, "small": -2147483649, "huge": 1e20})",
         "entries 'big', 'small', 'huge' are not"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        dir.Write("prefs.json", c.content);
        Prefs prefs(File());
        // The keys of all rows are asked for in each row. Together with the two reads below, that
        // is many uses of one instance, which must still give a single warning.
        for (const char* key : {"ShowRate", "name", "a", "b", "c", "d", "e", "big", "small", "huge"})
            EXPECT_FALSE(prefs.HasKey(key)) << key;
        prefs.GetInt("ShowRate");
        prefs.GetString("name");
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u) << "reported once, on first use";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Prefs file " + File())) << log.Entries()[0].message;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << log.Entries()[0].message;

        // A bad file does not block writing: the new value is saved over it, and the next instance
        // reads the file without a warning.
        prefs.SetInt("ShowRate", 2);
        ASSERT_TRUE(prefs.Save());
        log.Clear();
        Prefs after(File());
        EXPECT_EQ(after.GetInt("ShowRate"), 2) << "the next save replaces the bad file";
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST_F(PrefsTest, GoodEntriesNextToBadOnesAreKept) {
    // "edge" is exactly INT_MIN, the lowest number still accepted, while 3.5 is refused for not
    // being whole.
    dir.Write("prefs.json", R"({"ShowRate": 4, "bad": 3.5, "name": "Leo", "edge": -2147483648})");
    Prefs prefs(File());
    EXPECT_EQ(prefs.GetInt("ShowRate"), 4);
    EXPECT_EQ(prefs.GetString("name"), "Leo");
    EXPECT_EQ(prefs.GetInt("edge"), INT_MIN);
    EXPECT_FALSE(prefs.HasKey("bad"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(PrefsTest, AnUnreadableFileIsReportedAsCorrupt) {
    std::filesystem::create_directory(File());  // a folder where the file should be
    Prefs prefs(File());
    EXPECT_FALSE(prefs.HasKey("ShowRate"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    // Nothing was set, yet Save() still tries to write and reports the failure.
    EXPECT_FALSE(prefs.Save()) << "nor can it be replaced";
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(PrefsTest, DefaultFileLivesInTheDataFolder) {
    // The "data" folder does not exist yet; the test makes no folder itself, so it has to come
    // from the default path or the save.
    test::ScopedEnv env("BANDSTAGE_DATA_DIR", dir / "data");
    Prefs prefs;
    prefs.SetString("k", "v");
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(prefs.FilePath(), dir / "data/prefs.json");
    auto text = ReadFile(dir / "data/prefs.json");
    ASSERT_TRUE(text);
    Json saved;
    std::string error;
    ASSERT_TRUE(ParseJson(*text, saved, error)) << error;
    // Compared as parsed JSON, so spacing and line breaks in the saved file do not matter.
    EXPECT_EQ(saved, Json::parse(R"({"k": "v"})"));
}

}  // namespace
}  // namespace bs
