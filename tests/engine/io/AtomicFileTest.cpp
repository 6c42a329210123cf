/*
 * Covers writing a file by way of a temporary neighbour, reading files back, and choosing the data
 * folder. Each test works in its own temporary folder, so a listing of it shows exactly what a
 * write left behind. The data folder tests change process-wide state, environment variables and an
 * override, and put it back when they end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

// The order of a directory iterator is unspecified, so the names are sorted to compare with a
// fixed list. Subfolders are listed but not entered.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFileTest, WriteReplacesTheContentAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    std::string path = dir / "BannerInfo.json";
    // The first content is longer than the second, so writing over it in place without truncating
    // would leave a tail.
    ASSERT_TRUE(AtomicFile::Write(path, "old content that is longer"));
    // The length is given because the text holds a null byte, where a plain C string would end: 3
    // + 1 + 5 + 1 = 10 bytes.
    const std::string bytes("new\0bytes\xff", 10);
    ASSERT_TRUE(AtomicFile::Write(path, bytes));
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"BannerInfo.json"});
    // The process id in the name keeps two processes that write the same path off each other's
    // temporary file.
    EXPECT_EQ(AtomicFile::TempPath(path), path + ".tmp-" + std::to_string(::getpid()));
}

TEST(AtomicFileTest, AFailedWriteKeepsTheOldFileAndCleansUp) {
    test::TempDir dir;
    std::string error;
    // Write does not make missing parent folders; it fails before anything is created.
    EXPECT_FALSE(AtomicFile::Write(dir / "missing/file.json", "x", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

    // A folder in the way: the rename fails after the temporary file was written.
    std::filesystem::create_directory(dir / "taken");
    dir.Write("taken/keep.txt", "kept");
    error.clear();
    EXPECT_FALSE(AtomicFile::Write(dir / "taken", "x", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(dir / "taken/keep.txt"), "kept");
    // Only the folder is left, so the temporary file was removed after the failed rename.
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"taken"});

    LogCapture log;
    EXPECT_FALSE(AtomicFile::Write(dir / "missing/file.json", "x"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "without an error string the failure is logged";
}

TEST(AtomicFileTest, ReadFileReportsWhatIsMissing) {
    test::TempDir dir;
    std::string error;
    // A missing file gives nullopt while an empty one gives an empty string, so callers can tell
    // the two apart.
    EXPECT_EQ(ReadFile(dir / "none", &error), std::nullopt);
    EXPECT_NE(error.find("none"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.Path(), &error), std::nullopt) << "a folder is not a file";
    dir.Write("empty", "");
    EXPECT_EQ(ReadFile(dir / "empty"), "");
}

class DataFolderTest : public ::testing::Test {
protected:
    // The override is static and would otherwise carry over into later tests.
    ~DataFolderTest() override { DataFolder::SetOverride(""); }
    test::TempDir dir;
};

TEST_F(DataFolderTest, ChoosesTheFolderFromTheOverrideAndTheEnvironment) {
    struct Case {
        const char* label;
        // nullopt unsets the variable, while "" sets it to nothing; the third row shows that an
        // empty value is passed over like an unset one.
        std::optional<std::string> own, xdg, home, override_;
        std::string expected;
    };
    const std::string d = dir.Path();
    // Each row expects a different folder, hence xdg2 and home2: Path() creates the folder, and a
    // repeated one would fail the check that resolving made nothing.
    const Case cases[] = {
        {"own variable", d + "/own/", d + "/xdg", d + "/home", std::nullopt, d + "/own"},
        {"XDG data home", std::nullopt, d + "/xdg", d + "/home", std::nullopt, d + "/xdg/bandstage"},
        {"empty own variable", "", d + "/xdg2", d + "/home", std::nullopt, d + "/xdg2/bandstage"},
        {"relative XDG is ignored", std::nullopt, "rel/xdg", d + "/home", std::nullopt,
         d + "/home/.local/share/bandstage"},
        {"home", std::nullopt, std::nullopt, d + "/home2", std::nullopt, d + "/home2/.local/share/bandstage"},
        {"override wins", d + "/own", d + "/xdg", d + "/home", d + "/cli", d + "/cli"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        // All three variables are set or unset for every row, so the settings of the machine
        // running the test cannot decide the result. They are restored at the end of each pass.
        test::ScopedEnv own("BANDSTAGE_DATA_DIR", c.own);
        test::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        test::ScopedEnv home("HOME", c.home);
        DataFolder::SetOverride(c.override_.value_or(""));
        EXPECT_EQ(DataFolder::Resolve(), c.expected);
        EXPECT_FALSE(std::filesystem::exists(c.expected)) << "resolving does not touch the disk";
        EXPECT_EQ(DataFolder::Path(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << "made on demand";
    }
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsLogged) {
    dir.Write("file", "in the way");
    // A folder cannot be made below a regular file, so Path() gives an empty string and logs why.
    test::ScopedEnv own("BANDSTAGE_DATA_DIR", dir / "file/data");
    LogCapture log;
    EXPECT_EQ(DataFolder::Path(), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be created"));
}

}  // namespace
}  // namespace bs
