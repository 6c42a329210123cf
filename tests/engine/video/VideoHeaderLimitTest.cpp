// Clips refused from their header alone, before a picture is decoded; and the index check that tells a
// playable file from a damaged one without decoding.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "engine/video/VideoFile.h"
#include "tests/engine/video/VideoFixture.h"
#include "tests/support/CraftedMp4.h"

namespace bs::test {
namespace {

// Adds raw byte writing to the video fixture, so that a test can cut or craft a clip byte by byte
// instead of encoding one.
class VideoHeaderLimitTest : public VideoFixture {
protected:
    std::string WriteBytes(const std::string& name, const std::string& bytes) {
        std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// The second number in statm is the resident size in pages. With pages of 4096 bytes, 1000 pages
// give 1000 * 4 = 4000 KB.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `work` in a child process; its exit code and how far its resident memory rose over the parent's.
std::pair<int, long> InChild(const std::function<bool()>& work) {
    // Measured before the fork, because the child begins with the parent's memory and only the
    // growth beyond that is of interest.
    const long before = ResidentKb();
    pid_t pid = ::fork();
    // _exit ends the child at once, without the exit handlers and buffered output it inherited, so
    // it never runs on into the rest of the test.
    if (pid == 0) ::_exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    // A child killed by a signal gives -1, so a crash cannot pass for the success code 0. On Linux
    // ru_maxrss is in kilobytes, the unit of ResidentKb.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss - before};
}

TEST_F(VideoHeaderLimitTest, ACraftedClipOpensAndDecodesEveryPicture) {
    CraftedMp4 clip;
    // The same clip is written with its index behind and ahead of the picture data, and both
    // layouts must open and decode alike.
    for (bool indexFirst : {false, true}) {
        clip.indexFirst = indexFirst;
        std::string path = WriteBytes(indexFirst ? "first.mp4" : "last.mp4", clip.Bytes());
        VideoInfo info;
        std::string error;
        ASSERT_TRUE(VideoFile::Inspect(path, info, error)) << error;
        EXPECT_EQ(info.width, 32);
        EXPECT_EQ(info.frameCount, 3);
        VideoFile file;
        ASSERT_TRUE(file.Open(path, nullptr, error)) << error;
        Bitmap picture;
        int64_t index = 0;
        bool converted = false;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(file.DecodeNext(0, picture, index, converted, error), VideoFile::Next::Picture) << error;
            EXPECT_EQ(index, i);
            // The greys are 128, 129 and 130, closer together than the tolerance of 3. This line
            // shows that a picture was really decoded, while the index above proves the order.
            EXPECT_NEAR(picture.GetPixel(5, 5).r, 128 + i, 3) << "the grey the clip was written with";
        }
        EXPECT_EQ(file.DecodeNext(0, picture, index, converted, error), VideoFile::Next::End);
    }
}

// A 16000 x 16000 clip: refused with its size before a picture is decoded, so without the hundreds of
// megabytes one such picture takes.
TEST_F(VideoHeaderLimitTest, AHugePictureSizeIsRefusedFromTheHeaderWithoutItsMemory) {
    CraftedMp4 huge;
    huge.width = huge.height = 16000;
    huge.frames = 2;
    huge.firstMacroblockOnly = true;
    const std::string path = WriteBytes("huge.mp4", huge.Bytes());
    const std::string reason = "the picture is 16000 x 16000, larger than 4096 on a side";
    // Each way returns true only when the call is refused with exactly this reason. The error text
    // stays in the child process, so the exit code is all that comes back.
    const std::pair<const char*, std::function<bool()>> ways[] = {
        {"open",
         [&] {
             VideoFile file;
             std::string error;
             return !file.Open(path, nullptr, error) && error == reason;
         }},
        {"sound",
         [&] {
             std::vector<float> sound;
             std::string error;
             return !VideoFile::DecodeSound(path, 100, nullptr, sound, error) && error == reason;
         }},
        {"inspect",
         [&] {
             VideoInfo info;
             std::string error;
             return !VideoFile::Inspect(path, info, error) && error == reason;
         }},
    };
    for (auto& [name, work] : ways) {
        // Each way gets a child of its own, so the memory peak of one is not counted against the
        // next.
        auto [code, grownKb] = InChild(work);
        EXPECT_EQ(code, 0) << name << ": refused with the size";
        // The picture has 256 million pixels, so even one byte for each would take 250000 KB. The
        // limit of 65536 KB lies far below that and still leaves room for ordinary work.
        EXPECT_LT(grownKb, 64 * 1024) << name << ": no picture's memory taken";
    }
    // The player says so once and plays nothing.
    VideoPlayer* player = MakePlayer(path);
    // Play is called before the clip is prepared, and the stepping ends when the player is
    // prepared or has failed.
    player->Play();
    StepUntilPrepared(player);
    EXPECT_TRUE(player->HasError());
    EXPECT_NE(player->Error().find(reason), std::string::npos) << player->Error();
}

// Damage that the header and index show: each refused by Inspect with its reason, no decoding needed.
TEST_F(VideoHeaderLimitTest, InspectRefusesDamagedFilesWithTheirReason) {
    CraftedMp4 clip;
    clip.indexFirst = true;
    const std::string first = clip.Bytes();
    clip.indexFirst = false;
    const std::string last = clip.Bytes();
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The same cut does different damage. With the index first, it survives and points at data
    // that is gone, hence "cut short"; with the index last, the index itself is lost and the file
    // is not recognised.
    const Case cases[] = {
        {"empty", "", "the file is empty"},
        {"zeros", std::string(4096, '\0'), "Invalid data"},
        {"text", "{\"VersionID\": \"1\"}\n", "Invalid data"},
        {"index first, cut in half", first.substr(0, first.size() / 2), "cut short"},
        {"index last, cut in half", last.substr(0, last.size() / 2), "Invalid data"},
    };
    for (const Case& c : cases) {
        std::string path = WriteBytes("damaged.mp4", c.bytes);
        VideoInfo info;
        std::string error;
        EXPECT_FALSE(VideoFile::Inspect(path, info, error)) << c.name;
        // The reason is searched for within the message, so other words may stand around it.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    VideoInfo info;
    EXPECT_FALSE(VideoFile::Inspect(folder.string(), info, error));
    EXPECT_EQ(error, "is a folder, not a file");
    const std::string fifo = (folder / "pipe.mp4").string();
    // Nobody writes to this pipe. A plain open for reading would wait for a writer, so an Inspect
    // that tried one would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(VideoFile::Inspect(fifo, info, error)) << "never blocks on a pipe";
    EXPECT_EQ(error, "is not a regular file");
}

}  // namespace
}  // namespace bs::test
