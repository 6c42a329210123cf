#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "tests/app/PlayerRunFixture.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

// Every way a file the game keeps in its data folder has been found broken.
enum class Damage { CutShort, Zeros, WrongTypes, Huge, Unreadable, Folder, NamedPipe, FullDisk };
const char* Name(Damage d) {
    const char* names[] = {"cut short",  "zeros",    "wrong types",  "huge",
                           "unreadable", "a folder", "a named pipe", "a full disk"};
    return names[int(d)];
}
constexpr Damage ALL_DAMAGE[] = {Damage::CutShort,   Damage::Zeros,  Damage::WrongTypes, Damage::Huge,
                                 Damage::Unreadable, Damage::Folder, Damage::NamedPipe,  Damage::FullDisk};

// What one damaged run left behind.
struct Outcome {
    std::string data;    // the data folder
    std::string output;  // what the player printed
    std::string Path(const std::string& name) const { return data + "/" + name; }
    std::string Bytes(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The "Services: ..." line the player prints once it has chosen.
    std::string Services() const {
        size_t at = output.find("Services: ");
        return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
    }
};

// One kind of file the game keeps. A row for another file (the promotion cache's BannerInfo.json, Banner.mp4,
// Banner_buff.mp4) is one more entry in Kinds(): its good bytes, a wrong-typed variant, the run that uses
// it, what the run must say for each damage and what must hold afterwards.
struct FileKind {
    const char* file;        // in the data folder
    std::string good;        // bytes that read well
    std::string wrongTypes;  // well-formed, with members of the wrong kind
    const char* args;        // a run that reads and writes it
    // The words the run's one line about the file holds, by damage; absent: there is nothing the game can
    // notice (it never reads the file back).
    std::map<Damage, const char*> said;
    std::function<void(Damage, const FileKind&, const Outcome&)> holds;
    std::map<std::string, std::string> alongside = {};  // files that go with it, whole
};

const std::string ZEROS(4096, '\0');

uintmax_t Size(const std::string& path) {
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}
const std::string PROTECTIVE = "Services: analytics off, parental gate on, ads none, promotion none";
const std::string GOOD_SETTINGS = "Services: analytics on, parental gate off, ads house, promotion none";

// Events of earlier runs, exactly one 4 kB page of them: on a full disk not even the last page has room
// for one more line.
std::string EarlierEvents() {
    auto line = [](int i, const std::string& time) {
        return "{\"name\":\"LavaTimeSession\",\"parameters\":{\"sec\":" + std::to_string(i) + ".0},\"time\":\"" + time +
               "\"}\n";
    };
    std::string events;
    int i = 0;
    while (events.size() + 2 * line(i, "T").size() < 4096) events += line(i++, "T");
    return events + line(i, std::string(4096 - events.size() - line(i, "").size(), 'T'));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Descriptor(const std::string& version, const std::string& link) {
    return "{\"VersionID\":\"" + version + "\",\"PlayMarketLink\":\"" + link + "\",\"AppStoreLink\":\"" + link +
           "\",\"VideoURI\":\"http://127.0.0.1:9/Promo.mp4\"}";
}

std::vector<FileKind> Kinds() {
    std::vector<FileKind> kinds;
    kinds.push_back({
        "settings.json",
        R"({"analytics": true, "parentalGate": false, "ads": "house"})",
        R"({"analytics": "false", "parentalGate": false, "ads": "house"})",
        "--scene Sea --seconds 1",
        {{Damage::CutShort, "is unusable"},
         {Damage::Zeros, "is unusable (line 1, column 1 (byte 0): a NUL byte"},
         {Damage::WrongTypes, "'analytics' is not true or false; analytics off"},
         {Damage::Huge, "is unusable (is 209715200 bytes; at most 1048576 are read)"},
         {Damage::Unreadable, "is unusable (Permission denied)"},
         {Damage::Folder, "is unusable (is a folder, not a file)"},
         {Damage::NamedPipe, "is unusable (is a named pipe, not a file)"}},
        [](Damage d, const FileKind&, const Outcome& o) {
            if (d == Damage::FullDisk) {
                EXPECT_EQ(o.Services(), GOOD_SETTINGS) << "a good file's values hold";
                return;
            }
            // The wrong-typed file's good member (the gate off) keeps its value; its wrong one is off.
            EXPECT_EQ(o.Services(), d == Damage::WrongTypes
                                        ? "Services: analytics off, parental gate off, ads house, promotion none"
                                        : PROTECTIVE);
            EXPECT_FALSE(fs::exists(o.Path("analytics.jsonl"))) << "analytics really off";
        },
    });
    kinds.push_back({
        "prefs.json",
        R"({"ShowRate": 7, "name": "Mia"})",
        R"({"ShowRate": 7, "name": 5.5, "volume": [1]})",
        "--scene MainMenu --seconds 0.5",
        {{Damage::CutShort, "is corrupt (byte "},
         {Damage::Zeros, "is corrupt; starting with empty preferences"},
         {Damage::WrongTypes, "entries 'name', 'volume' are not whole 32-bit numbers or strings"},
         {Damage::Huge, "is 209715200 bytes; at most 1048576 are read"},
         {Damage::Unreadable, "cannot be read (Permission denied)"},
         {Damage::Folder, "cannot be read (is a folder, not a file)"},
         {Damage::NamedPipe, "cannot be read (is a named pipe, not a file)"},
         {Damage::FullDisk, "No space left on device"}},
        [](Damage d, const FileKind& k, const Outcome& o) {
            auto showRate = [&] { return nlohmann::json::parse(o.Bytes("prefs.json")).value("ShowRate", -1); };
            switch (d) {
                case Damage::CutShort:
                case Damage::WrongTypes:
                    EXPECT_EQ(showRate(), 8) << "the 7 that read well counted on";
                    [[fallthrough]];
                case Damage::Zeros:
                    if (d == Damage::Zeros) {
                        EXPECT_EQ(showRate(), 1);
                    }
                    EXPECT_EQ(o.Bytes("prefs.json.damaged"), d == Damage::Zeros ? ZEROS
                                                             : d == Damage::WrongTypes
                                                                 ? k.wrongTypes
                                                                 : k.good.substr(0, k.good.size() * 2 / 3))
                        << "the damaged file is kept beside the new one";
                    break;
                case Damage::Huge:
                    EXPECT_EQ(showRate(), 1);
                    EXPECT_EQ(Size(o.Path("prefs.json.damaged")), uintmax_t(200) << 20);
                    break;
                case Damage::Unreadable:
                case Damage::FullDisk:
                    EXPECT_EQ(o.Bytes("prefs.json"), k.good) << "never written over: ShowRate stays 7";
                    break;
                case Damage::Folder:
                    EXPECT_TRUE(fs::is_directory(o.Path("prefs.json")));
                    break;
                case Damage::NamedPipe:
                    EXPECT_TRUE(fs::is_fifo(o.Path("prefs.json")));
                    break;
            }
        },
    });
    kinds.push_back({
        "analytics.jsonl",
        EarlierEvents(),
        "[1, 2]\n\"LavaTimeSession\"\n{\"name\": 5}\n",
        "--scene Sea --seconds 1",
        {{Damage::CutShort, "its last line was cut short"},
         {Damage::Zeros, "its last line was cut short"},
         {Damage::Huge, "is 209715200 bytes; at most 8388608 are kept; events are not recorded"},
         {Damage::Unreadable, "Permission denied; events are not recorded"},
         {Damage::Folder, "is a folder, not a file; events are not recorded"},
         {Damage::NamedPipe, "is a named pipe, not a file; events are not recorded"},
         {Damage::FullDisk, "No space left on device; events are not recorded"}},
        [](Damage d, const FileKind& k, const Outcome& o) {
            // The lines a reader keeps: every whole event line; a broken one costs only itself.
            if (d == Damage::Folder || d == Damage::NamedPipe) {
                EXPECT_TRUE(d == Damage::Folder ? fs::is_directory(o.Path("analytics.jsonl"))
                                                : fs::is_fifo(o.Path("analytics.jsonl")))
                    << "left in place";
                return;
            }
            auto names = [](const std::string& text) {
                std::vector<std::string> out;
                std::istringstream in(text);
                for (std::string line; std::getline(in, line);) {
                    auto e = nlohmann::json::parse(line, nullptr, false);
                    if (e.is_object() && e.contains("name") && e["name"].is_string()) out.push_back(e["name"]);
                }
                return out;
            };
            using V = std::vector<std::string>;
            switch (d) {
                case Damage::CutShort: {
                    std::string cut = k.good.substr(0, k.good.size() * 2 / 3);
                    V kept = names(cut.substr(0, cut.rfind('\n') + 1));
                    ASSERT_GT(kept.size(), 10u);
                    kept.push_back("SeaTimeSession");
                    EXPECT_EQ(names(o.Bytes("analytics.jsonl")), kept) << "every whole line kept, the new event whole";
                    break;
                }
                case Damage::Zeros:
                case Damage::WrongTypes:
                    EXPECT_EQ(names(o.Bytes("analytics.jsonl")), V{"SeaTimeSession"});
                    break;
                case Damage::Unreadable:
                case Damage::FullDisk:
                    EXPECT_EQ(o.Bytes("analytics.jsonl"), k.good) << "the events it held are kept";
                    break;
                case Damage::Huge:
                    EXPECT_EQ(Size(o.Path("analytics.jsonl")), uintmax_t(200) << 20) << "left as it is";
                    break;
                case Damage::Folder:
                case Damage::NamedPipe:
                    break;
            }
        },
    });
    // The promotion cache: a video and its descriptor, and a newer download waiting beside them. A run with
    // no promotion address still reads the cache, plays what opens as video and removes what does not.
    const std::string promo = ReadFile(std::string(BS_BUILD_DIR) + "/assets/video/Promo.mp4");
    const std::string info = Descriptor("1", "https://example.org/one"),
                      newer = Descriptor("2", "https://example.org/two");
    const char* bannerRun = "--scene BannerDemo --seconds 1";
    auto plays = [](const Outcome& o, const std::string& file) {
        return o.output.find("Video should play: " + o.Path(file)) != std::string::npos;
    };
    // A damaged video is reported, never played and removed, so the next start fetches it again.
    auto videoRow = [&](const char* file, std::map<std::string, std::string> alongside, const char* shown) {
        return FileKind{
            file,
            promo,
            "hello, this is text and not a video\n",
            bannerRun,
            {{Damage::CutShort, "does not open as video"},
             {Damage::Zeros, "does not open as video"},
             {Damage::WrongTypes, "does not open as video"},
             {Damage::Unreadable, "does not open as video (Permission denied); removed"},
             {Damage::Folder, "is a folder, not a file; removed"},
             {Damage::NamedPipe, "is not a regular file; removed"}},
            [plays, file, shown](Damage d, const FileKind&, const Outcome& o) {
                const bool whole = d == Damage::Huge || d == Damage::FullDisk;  // the video's own bytes are all there
                const bool buffer = std::string(file) == "Banner_buff.mp4";
                if (buffer && d == Damage::FullDisk) {
                    // The swap cannot write the descriptor: both stay, and the newer video plays where it is.
                    EXPECT_TRUE(plays(o, file)) << o.output;
                    EXPECT_TRUE(fs::exists(o.Path(shown)));
                } else if (whole || buffer) {
                    EXPECT_TRUE(plays(o, shown)) << "what reads well plays\n" << o.output;
                } else {
                    EXPECT_FALSE(plays(o, file)) << "a damaged video is never played\n" << o.output;
                }
                if (!whole) {
                    EXPECT_FALSE(fs::exists(o.Path(file))) << "removed, to be fetched again";
                }
                if (buffer && !whole) {
                    EXPECT_FALSE(fs::exists(o.Path("Banner_buff.json"))) << "its descriptor goes with it";
                    auto kept = nlohmann::json::parse(o.Bytes("BannerInfo.json"), nullptr, false);
                    EXPECT_EQ(kept.value("VersionID", ""), "1") << "the shown video keeps its own descriptor";
                }
            },
            std::move(alongside),
        };
    };
    kinds.push_back(videoRow("Banner.mp4", {{"BannerInfo.json", info}}, "Banner.mp4"));
    kinds.push_back(videoRow("Banner_buff.mp4",
                             {{"BannerInfo.json", info}, {"Banner.mp4", promo}, {"Banner_buff.json", newer}},
                             "Banner.mp4"));
    kinds.push_back({
        "BannerInfo.json",
        info,
        R"({"VersionID": 5, "PlayMarketLink": [1]})",
        bannerRun,
        {{Damage::CutShort, "json file Damaged"},
         {Damage::Zeros, "json file Damaged"},
         {Damage::WrongTypes, "the member 'VersionID' is not a string"},
         {Damage::Huge, "at most 65536 are read"},
         {Damage::Unreadable, "Permission denied"},
         {Damage::Folder, "is a folder, not a file; removed"},
         {Damage::NamedPipe, "is not a regular file; removed"}},
        [plays](Damage, const FileKind&, const Outcome& o) {
            EXPECT_TRUE(plays(o, "Banner.mp4")) << "the video that opens still plays\n" << o.output;
        },
        {{"Banner.mp4", promo}},
    });
    return kinds;
}

class DataFilesRunTest : public PlayerRunTest {
protected:
    void TearDown() override {
        for (auto& m : mounts) ::umount2(m.c_str(), MNT_DETACH);
        PlayerRunTest::TearDown();
    }
    // A data folder on a 1 MB file system of its own, filled to the last byte around `file` (and what goes with it).
    bool FullDisk(const std::string& data, const FileKind& kind) {
        if (::geteuid() != 0 || ::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=1m") != 0) return false;
        mounts.push_back(data);
        for (auto& [name, bytes] : kind.alongside) std::ofstream(data + "/" + name, std::ios::binary) << bytes;
        std::ofstream(data + "/" + kind.file, std::ios::binary) << kind.good;
        int fd = ::open((data + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        static const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
        return true;
    }
    std::vector<std::string> mounts;
};

// Each file the game keeps, broken in each way found: the game goes on (and never hangs), one line names
// the file and why, the protective values hold, and whatever read well survives.
TEST_F(DataFilesRunTest, EveryKeptFileBrokenEveryWayLeavesTheGameRunningAndSaysWhy) {
    int row = 0;
    for (const FileKind& kind : Kinds()) {
        for (Damage damage : ALL_DAMAGE) {
            SCOPED_TRACE(std::string(kind.file) + ", " + Name(damage));
            const std::string data = Path("data" + std::to_string(row++));
            const std::string file = data + "/" + kind.file;
            fs::create_directories(data);
            if (damage != Damage::FullDisk)
                for (auto& [name, bytes] : kind.alongside) std::ofstream(data + "/" + name, std::ios::binary) << bytes;
            std::string prefix = "timeout -k 5 60";
            switch (damage) {
                case Damage::CutShort:
                    std::ofstream(file, std::ios::binary) << kind.good.substr(0, kind.good.size() * 2 / 3);
                    break;
                case Damage::Zeros:
                    std::ofstream(file, std::ios::binary) << ZEROS;
                    break;
                case Damage::WrongTypes:
                    std::ofstream(file, std::ios::binary) << kind.wrongTypes;
                    break;
                case Damage::Huge:
                    std::ofstream(file, std::ios::binary) << kind.good;
                    fs::resize_file(file, uintmax_t(200) << 20);  // sparse: 200 MB that take no disk
                    break;
                case Damage::Unreadable:
                    // As root nothing is unreadable: the player runs as nobody, the file open to no one.
                    if (::geteuid() != 0) {
                        ADD_FAILURE() << "needs root to run the player as another user";
                        continue;
                    }
                    std::ofstream(file, std::ios::binary) << kind.good;
                    ::chmod(file.c_str(), 0);
                    ::chmod(dir.c_str(), 0755);
                    ::chmod(data.c_str(), 0777);
                    prefix += " setpriv --reuid=65534 --regid=65534 --clear-groups";
                    break;
                case Damage::Folder:
                    fs::create_directory(file);
                    break;
                case Damage::NamedPipe:
                    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
                    break;
                case Damage::FullDisk:
                    if (!FullDisk(data, kind)) {
                        std::cout << "skipped: no tmpfs mount here (needs root), " << kind.file << "\n";
                        continue;
                    }
                    break;
            }
            int code = RunRaw("--headless --data-dir " + data + " " + kind.args, prefix);
            Outcome o{data, Output()};
            ASSERT_NE(code, 124) << "the game hung\n" << o.output;
            EXPECT_EQ(code, 0) << o.output;
            EXPECT_NE(o.output.find("Services: "), std::string::npos) << "the game started\n" << o.output;
            if (auto it = kind.said.find(damage); it != kind.said.end()) {
                bool named = false;
                std::istringstream lines(o.output);
                for (std::string line; std::getline(lines, line);)
                    named |= line.find(file) != std::string::npos && line.find(it->second) != std::string::npos;
                EXPECT_TRUE(named) << "one line names " << file << " and says \"" << it->second << "\"\n" << o.output;
            }
            kind.holds(damage, kind, o);
        }
    }
}

}  // namespace
}  // namespace bs
