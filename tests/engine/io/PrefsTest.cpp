/*
 * Drives Prefs through real files: values set and saved on one instance are read back by a second
 * one on the same path, so they must have come from the disk. The fixture gives each test a new
 * folder and log capture, and the tests check what is logged as closely as the values, reading a
 * key before they count warnings. Two kinds of bad file are kept apart. One whose content is
 * damaged or too large is set aside under ".damaged" at the next save, while one that cannot be
 * read at all makes every save fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>

#include "engine/io/AtomicFile.h"
#include "engine/io/Json.h"
#include "engine/io/Prefs.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    // Only names the path; no file is there until a test writes or saves one, so a test that does
    // neither starts from empty preferences.
    std::string File() const { return dir / "prefs.json"; }
    test::TempDir dir;
    LogCapture log;
};

TEST_F(PrefsTest, ValuesSurviveSaveAndANewInstance) {
    // Apart from the first, these are an empty key, keys that JSON must escape and one with
    // multi-byte UTF-8.
    const std::vector<std::string> keys = {"ShowRate", "", "with \"quotes\"", "a/b\\c", "line\nbreak", "Grüße 🎵"};
    {
        Prefs prefs(File());
        EXPECT_FALSE(prefs.HasKey("ShowRate"));
        EXPECT_EQ(prefs.GetInt("ShowRate", 5), 5);
        // The values run from -20 for the first key through 0 for the third to 30 for the last, so
        // negative numbers and zero make the trip too.
        for (size_t i = 0; i < keys.size(); ++i) prefs.SetInt(keys[i], int(i) * 10 - 20);
        prefs.SetInt("max", INT_MAX);
        prefs.SetInt("min", INT_MIN);
        prefs.SetString("name", "Mia");
        prefs.SetString("gone", "soon");
        prefs.DeleteKey("gone");
        EXPECT_TRUE(prefs.HasUnsavedChanges());
        ASSERT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.HasUnsavedChanges());
    }
    Prefs again(File());
    // The default of -1 is none of the stored values, so a lost key cannot pass for a kept one.
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(again.GetInt(keys[i], -1), int(i) * 10 - 20) << keys[i];
    EXPECT_EQ(again.GetInt("max"), INT_MAX);
    EXPECT_EQ(again.GetInt("min"), INT_MIN);
    EXPECT_EQ(again.GetString("name"), "Mia");
    EXPECT_FALSE(again.HasKey("gone"));
    EXPECT_EQ(again.GetInt("name", 7), 7) << "a string is not an int";
    EXPECT_EQ(again.GetString("ShowRate", "none"), "none") << "an int is not a string";
    // A missing key or one of the other type quietly gives the caller's default; neither is
    // logged.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PrefsTest, UnsavedChangesStayInMemory) {
    {
        // The block ends without a Save, so this also shows that destroying the instance writes
        // nothing.
        Prefs prefs(File());
        prefs.SetInt("ShowRate", 3);
    }
    Prefs again(File());
    EXPECT_FALSE(again.HasKey("ShowRate"));
}

TEST_F(PrefsTest, ADamagedFileKeepsWhatReadsWellAndIsKeptBesideTheNewOne) {
    struct Case {
        const char* label;
        std::string content;
        int showRate;  // what the damaged file still gives, -1 for nothing
        const char* warning;
    };
    // The numbers in "out of range" lie one past each end of int: 2147483648 is INT_MAX + 1 and
    // -2147483649 is INT_MIN - 1. In "truncated" the name is cut inside its string and dropped,
    // which leaves the one entry that the warning counts.
    const Case cases[] = {
        {"garbage", "\x01\x02 not json at all", -1, "is corrupt; starting with empty preferences"},
        {"zeros", std::string(4096, '\0'), -1, "is corrupt; starting with empty preferences"},
        {"truncated", R"({"ShowRate": 3, "name": "Mi)", 3, "keeping what reads well (1 entry)"},
        {"not an object", R"([["ShowRate", 3]])", -1, "is corrupt; starting with empty preferences"},
        {"wrong types", R"({"a": [1], "b": 1.5, "c": true, "d": null, "e": {"x": 1}, "ShowRate": 3})", 3,
         "entries 'a', 'b', 'c', 'd', 'e' are not whole 32-bit numbers or strings"},
        {"out of range", R"({"big": 2147483648, "small": -2147483649, "huge": 1e20, "ShowRate": 3})", 3,
         "entries 'big', 'small', 'huge' are not"},
        {"beyond a double", R"({"ShowRate": 3, "far": 1e400, "name": "Mia"})", 3, "entries 'far' are not"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        // The round before left its copy here, which would fail the check that nothing is written
        // before a save.
        std::filesystem::remove(File() + ".damaged");
        dir.Write("prefs.json", c.content);
        Prefs prefs(File());
        EXPECT_EQ(prefs.GetInt("ShowRate", -1), c.showRate);
        for (const char* key : {"a", "b", "c", "d", "e", "big", "small", "huge", "far"})
            EXPECT_FALSE(prefs.HasKey(key)) << key;
        // One more read after the loop, so that the count below would catch a warning repeated on
        // each access.
        prefs.GetString("name");
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u) << "reported once, on first use";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Prefs file " + File())) << log.Entries()[0].message;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << log.Entries()[0].message;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, File() + ".damaged")) << log.Entries()[0].message;
        EXPECT_FALSE(std::filesystem::exists(File() + ".damaged")) << "nothing is written before a save";

        // Where nothing was saved from the file the default 0 makes this 1; "truncated" goes from
        // 3 to 4. The second instance below must read that same number.
        prefs.SetInt("ShowRate", prefs.GetInt("ShowRate", 0) + 1);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(ReadFile(File() + ".damaged"), c.content) << "the damaged file, byte for byte";
        log.Clear();
        Prefs after(File());
        EXPECT_EQ(after.GetInt("ShowRate"), c.showRate < 0 ? 1 : c.showRate + 1) << "the next save replaces it";
        EXPECT_TRUE(log.Entries().empty());
        // By now prefs.json is good, and the ".damaged" copy is the only place that still has the
        // original bytes, so this save must leave it alone.
        ASSERT_TRUE(after.Save());
        EXPECT_EQ(ReadFile(File() + ".damaged"), c.content) << "a good file is never kept over the damaged one";
    }
}

TEST_F(PrefsTest, GoodEntriesNextToBadOnesAreKept) {
    // -2147483648 is the lowest value an int holds and must be accepted, while 3.5 is dropped
    // without harm to its neighbours.
    dir.Write("prefs.json", R"({"ShowRate": 4, "bad": 3.5, "name": "Leo", "edge": -2147483648})");
    Prefs prefs(File());
    EXPECT_EQ(prefs.GetInt("ShowRate"), 4);
    EXPECT_EQ(prefs.GetString("name"), "Leo");
    EXPECT_EQ(prefs.GetInt("edge"), INT_MIN);
    EXPECT_FALSE(prefs.HasKey("bad"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(PrefsTest, AFileTooLargeIsRefusedFromItsSizeAndKept) {
    const std::string path = File();
    {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the resize. The file begins with a valid object, yet ShowRate must not be found: the
        // size alone rules it out.
        std::ofstream(path) << R"({"ShowRate": 7})";
        std::filesystem::resize_file(path, uintmax_t(200) << 20);  // 200 MB of zeros after it, sparse
    }
    Prefs prefs(path);
    EXPECT_FALSE(prefs.HasKey("ShowRate"));
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is 209715200 bytes; at most 1048576 are read"))
        << log.Entries()[0].message;
    prefs.SetInt("ShowRate", 1);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), uintmax_t(200) << 20);
}

// As root (the tests' usual user) permissions do not stop a read: the unreadable cases are a folder and
// a named pipe in the file's place, and a file with no permissions read by a child that dropped root.
TEST_F(PrefsTest, AnUnreadableFileIsAnIoFaultAndNeverWrittenOver) {
    // make puts something unreadable at the given path; why is the reason the warning must give in
    // brackets.
    struct Case {
        const char* label;
        std::function<void(const std::string&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "is a folder, not a file"},
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "is a named pipe, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        // remove_all, because the round before may have left a folder; on the first round there is
        // nothing to remove, which is no error.
        std::filesystem::remove_all(File());
        c.make(File());
        Prefs prefs(File());
        EXPECT_FALSE(prefs.HasKey("ShowRate"));
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
        const std::string& said = log.Entries()[0].message;
        EXPECT_EQ(said.find("corrupt"), std::string::npos) << said;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Prefs file " + File() + " cannot be read (" + c.why + ")"))
            << said;
        prefs.SetInt("ShowRate", 1);
        // Saved twice to show that the refusal lasts: the first failed attempt must not clear the
        // way for the second.
        EXPECT_FALSE(prefs.Save()) << "never written over blind";
        EXPECT_FALSE(prefs.Save());
        EXPECT_EQ(log.Count(LogLevel::Error), 2u) << "each refused save says so";
        EXPECT_TRUE(log.Contains(LogLevel::Error, "not saving preferences: " + File() + " cannot be read"));
        EXPECT_FALSE(std::filesystem::is_regular_file(File())) << "left in place";
        EXPECT_FALSE(std::filesystem::exists(File() + ".damaged"));
    }
}

TEST_F(PrefsTest, AFileThePlayerMayNotReadKeepsItsValue) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
    dir.Write("prefs.json", R"({"ShowRate": 7})");
    ASSERT_EQ(::chmod(File().c_str(), 0), 0);
    // mkdtemp makes the folder for its owner alone. Opened up, it lets the other user reach the
    // file and even replace it by a rename, so only the refusal in Prefs keeps the 7.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    // Root cannot be regained after setuid, so the drop happens in a child and the test process
    // keeps its rights.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group goes first, since after setuid the process may no longer change it. The child
    // leaves only through _exit: a normal return would run the TempDir destructor on the parent's
    // folder and carry on with the test run. Its findings travel as exit codes, as a failed EXPECT
    // in the child would not reach the parent.
    if (child == 0) {
        // As nobody: the file is there and cannot be opened (permission denied).
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
        LogCapture childLog;
        Prefs prefs(File());
        if (prefs.HasKey("ShowRate")) ::_exit(11);
        if (!childLog.Contains(LogLevel::Warning, "cannot be read (Permission denied)")) ::_exit(12);
        prefs.SetInt("ShowRate", 1);
        if (prefs.Save()) ::_exit(13);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this must hold before the status is read as
    // one.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no other user, 11: a value read, 12: not told as I/O, 13: saved over";
    EXPECT_EQ(ReadFile(File()), R"({"ShowRate": 7})") << "7 stays; no save put 1 over it";
}

TEST_F(PrefsTest, DefaultFileLivesInTheDataFolder) {
    // Must come before prefs, which takes its path from the variable. The test does not create the
    // "data" folder, so it has to be made on the way to the saved file.
    test::ScopedEnv env("BANDSTAGE_DATA_DIR", dir / "data");
    Prefs prefs;
    prefs.SetString("k", "v");
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(prefs.FilePath(), dir / "data/prefs.json");
    auto text = ReadFile(dir / "data/prefs.json");
    ASSERT_TRUE(text);
    Json saved;
    std::string error;
    // Compared as parsed JSON, so spacing and indentation in the saved text do not matter.
    ASSERT_TRUE(ParseJson(*text, saved, error)) << error;
    EXPECT_EQ(saved, Json::parse(R"({"k": "v"})"));
}

}  // namespace
}  // namespace bs
