/*
 * Feeds the file readers and writers what a healthy run does not leave behind: named pipes, a
 * folder, an oversized file, a line cut short and damaged JSON. The tests that touch the disk each
 * work in their own TempDir, so they share no state. Calls that might block on a pipe go through
 * WithoutBlocking, which turns a hang into a failed test. Refusals are checked by their exact
 * message, and then, for the pipe and the full log, by looking at what was left on the disk.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "engine/io/AppendFile.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/JsonSalvage.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

// Runs work on a thread; if it is still blocked after a while (a pipe with no reader on the other end),
// a reader is opened on the pipe to let it go, and the test fails instead of hanging.
template <class F>
auto WithoutBlocking(const std::string& fifo, F work) {
    // The async policy forces a real thread. A deferred task would run only inside get(), so
    // wait_for could never report it ready.
    auto result = std::async(std::launch::async, work);
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked on the named pipe " << fifo;
        // On Linux, opening a pipe with O_RDWR does not wait for a peer and supplies both ends, so
        // an open() stuck in work gets through. The descriptor stays open until work has finished.
        int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        result.wait();
        if (fd >= 0) ::close(fd);
    }
    return result.get();
}

TEST(DataFileSafetyTest, ThePathsNeverWaitOnAPipeAndLeaveWhatIsNotAFile) {
    test::TempDir dir;
    const std::string fifo = dir / "analytics.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

    Result<std::string> read = WithoutBlocking(fifo, [&] { return ReadWholeFile(fifo); });
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, fifo + ": is a named pipe, not a file");

    Result<Done> appended = WithoutBlocking(fifo, [&] { return AppendLines(fifo, "{}\n", 1 << 20); });
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.error().message, fifo + ": is a named pipe, not a file");

    std::string error;
    EXPECT_FALSE(WithoutBlocking(fifo, [&] { return AtomicFile::Write(fifo, "x", &error); }));
    EXPECT_EQ(error, "cannot replace '" + fifo + "': is a named pipe, not a file");
    // lstat looks at the path itself, so this shows that the refused write did not swap the pipe
    // for a regular file.
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left in place";

    // A pipe under the temporary name (a leftover of another run) is not written into either.
    const std::string prefs = dir / "prefs.json";
    // TempPath has to give the name Write itself would use, or the pipe would not be in its way.
    // Here Write must succeed, unlike above, because the target path is free.
    ASSERT_EQ(::mkfifo(AtomicFile::TempPath(prefs).c_str(), 0644), 0);
    EXPECT_TRUE(WithoutBlocking(prefs, [&] { return AtomicFile::Write(prefs, "{}\n", &error); })) << error;
    EXPECT_EQ(ReadFile(prefs), "{}\n");

    std::filesystem::create_directory(dir / "folder");
    appended = AppendLines(dir / "folder", "{}\n", 1 << 20);
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.error().message, dir / "folder" + ": is a folder, not a file");
}

TEST(DataFileSafetyTest, AFileOverTheLimitIsRefusedFromItsSizeAlone) {
    test::TempDir dir;
    const std::string path = dir / "settings.json";
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // 200 << 20 is 209715200, the size the message below must give, against a limit of
        // 1048576.
        ASSERT_EQ(::ftruncate(fd, off_t(200) << 20), 0);  // 200 MB, sparse: nothing is on the disk
        ::close(fd);
    }
    Result<std::string> read = ReadWholeFile(path, SMALL_FILE_BYTES);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, ErrorKind::Format) << "not what the game wrote; not an I/O fault";
    EXPECT_EQ(read.error().message, path + ": is 209715200 bytes; at most 1048576 are read");
}

TEST(DataFileSafetyTest, AnAppendEndsALineCutShortFirstAndStopsAtTheLimit) {
    test::TempDir dir;
    const std::string path = dir / "analytics.jsonl";
    // before and after are the file's whole content around the append; ended tells whether a line
    // break had to be put in front of the new line.
    struct Case {
        const char* label;
        std::string before, after;
        bool ended;
    };
    // In "cut short" the file stops at "na" with no line break, so one is added first: the
    // fragment stays as a line of its own and the new record remains readable. Sixteen zero bytes
    // do not end in a line break either and are treated alike.
    const Case cases[] = {
        {"absent", "", "{\"b\":2}\n", false},
        {"empty", "", "{\"b\":2}\n", false},
        {"whole lines", "{\"a\":1}\n", "{\"a\":1}\n{\"b\":2}\n", false},
        {"cut short", "{\"a\":1}\n{\"na", "{\"a\":1}\n{\"na\n{\"b\":2}\n", true},
        {"zeros", std::string(16, '\0'), std::string(16, '\0') + "\n{\"b\":2}\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove(path);
        // "absent" and "empty" have the same before text; only the label decides whether a file of
        // zero bytes exists.
        if (std::string(c.label) != "absent") dir.Write("analytics.jsonl", c.before);
        // Starts as the opposite of what is expected, so the check passes only if AppendLines sets
        // it in both cases.
        bool ended = !c.ended;
        ASSERT_TRUE(AppendLines(path, "{\"b\":2}\n", 1 << 20, &ended));
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(ReadFile(path), c.after);
    }
    // 100 characters and a line break make 101 bytes, over the limit before anything is added; the
    // message gives that size, not the sum with the new line.
    dir.Write("analytics.jsonl", std::string(100, 'x') + "\n");
    Result<Done> full = AppendLines(path, "{}\n", 100);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().message, path + ": is 101 bytes; at most 100 are kept");
    EXPECT_EQ(ReadFile(path)->size(), 101u) << "left as it is";
}

TEST(DataFileSafetyTest, ADamagedObjectGivesUpOnlyWhatIsWrong) {
    struct Case {
        const char* label;
        std::string text;
        const char* members;  // what is kept, as JSON
        bool whole;
    };
    // A number at the very end of the text may lack digits, so 31 is dropped. 1e400 exceeds a
    // double and becomes null with a problem noted, while containers become null without one. Of a
    // repeated key the first value stays, and the ShowRate of 9 inside an array is not mistaken
    // for the outer 7.
    const Case cases[] = {
        {"whole", R"({"ShowRate": 7, "name": "Mia"})", R"({"ShowRate": 7, "name": "Mia"})", true},
        {"cut in a string", R"({"ShowRate": 7, "name": "Mi)", R"({"ShowRate": 7})", false},
        {"cut in a number", R"({"name": "Mia", "ShowRate": 31)", R"({"name": "Mia"})", false},
        {"cut after a comma", R"({"ShowRate": 7,)", R"({"ShowRate": 7})", false},
        {"out of double range", R"({"ShowRate": 7, "big": 1e400, "name": "Mia"})",
         R"({"ShowRate": 7, "big": null, "name": "Mia"})", false},
        {"containers", R"({"a": [1, {"ShowRate": 9}], "ShowRate": 7, "o": {"x": 1}})",
         R"({"a": null, "ShowRate": 7, "o": null})", true},
        {"given twice", R"({"ShowRate": 7, "ShowRate": 8})", R"({"ShowRate": 7})", false},
        {"zeros", std::string(64, '\0'), "{}", false},
        {"not an object", R"([{"ShowRate": 7}])", "{}", false},
        {"a string in a string", R"({"s": "a \"1e400\" b", "n": 2})", R"({"s": "a \"1e400\" b", "n": 2})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        JsonSalvage s = JsonSalvage::Read(c.text);
        EXPECT_EQ(s.members, Json::parse(c.members));
        EXPECT_EQ(s.problem.empty(), c.whole) << s.problem;
    }
}

}  // namespace
}  // namespace bs
