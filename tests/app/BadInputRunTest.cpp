// The real player given bad input: the scenes, clip and script that once crashed or hung it end with a
// clear message and an exit code, never a signal, within a minute and (outside sanitizer builds) a
// gigabyte of memory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace bs {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

class BadInputRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bandstage-bad-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::create_directories(dir + "/assets/scenes");
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Outcome {
        bool exited = false;  // ended by exit, not by a signal
        int code = -1;
        std::string output;
    };

    // The player with our assets folder searched first; memory capped where the build allows it.
    Outcome Run(const std::string& args) {
        std::string limit = SANITIZED ? "" : "ulimit -v 1048576; ";
        std::string cmd = "cd " + dir + " && " + limit + "BS_ASSETS_DIR=" + dir + "/assets timeout -s KILL 60 " +
                          std::string(BS_BUILD_DIR) + "/app/bandstage --headless --window 640x360 --data-dir " + dir +
                          "/data " + args + " > out.txt 2>&1";
        int status = std::system(("sh -c '" + cmd + "'").c_str());
        Outcome o;
        o.exited = WIFEXITED(status) && WEXITSTATUS(status) != 137 && WEXITSTATUS(status) < 128;
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(dir + "/out.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        o.output = ss.str();
        return o;
    }

    std::string dir;
};

TEST_F(BadInputRunTest, EveryRegressionSceneEndsWithAnExitCode) {
    int scenes = 0;
    for (auto& entry : fs::directory_iterator(std::string(BS_SOURCE_DIR) + "/fuzz/regressions/scene")) {
        fs::copy_file(entry.path(), dir + "/assets/scenes/Fuzz.json", fs::copy_options::overwrite_existing);
        // Four seconds: an absurd rig time scale overflowed after about three.
        Outcome o = Run("--scene Fuzz --seconds 4");
        EXPECT_TRUE(o.exited) << entry.path().filename() << " ended by a signal or the time limit:\n" << o.output;
        if (o.code != 0) {
            EXPECT_NE(o.output.find("Fuzz"), std::string::npos)
                << entry.path().filename() << " failed without naming the scene:\n" << o.output;
        }
        ++scenes;
    }
    EXPECT_GE(scenes, 10);
}

TEST_F(BadInputRunTest, ScriptsThatAreNotFilesOrNotTextAreRefused) {
    fs::create_directories(dir + "/a-folder");
    struct Case {
        std::string script;
        std::string says;
    } cases[] = {
        {"/dev/zero", "is not a regular file"},
        {dir + "/a-folder", "is a folder, not a file"},
        {std::string(BS_SOURCE_DIR) + "/fuzz/regressions/script/binary_garbage.txt", "\\x1b[2J\\xff\\xfe"},
    };
    for (auto& c : cases) {
        Outcome o = Run("--scene NewYork --script " + c.script);
        EXPECT_TRUE(o.exited) << c.script;
        EXPECT_NE(o.code, 0) << c.script;
        EXPECT_NE(o.output.find(c.says), std::string::npos) << c.script << ":\n" << o.output;
        EXPECT_EQ(o.output.find('\x1b'), std::string::npos) << "raw escape bytes reach the terminal";
    }
}

}  // namespace
}  // namespace bs
