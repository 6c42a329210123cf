/*
 * Runs the player with small scripts and checks the songs it records, from the log, the files left
 * in the recordings folder, the decoded audio and the dumped scene. Songs made by the tests
 * themselves stand in for earlier recordings where a case needs some. Runs within one test share
 * the same data folder, which is how a second run plays the part of a restart; the table of family
 * cases wipes that folder before each row instead. A small mounted file system serves the full
 * disk case and has to be detached before its folder can be removed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>

#include "engine/audio/ClipLoader.h"
#include "engine/audio/SongFile.h"
#include "engine/audio/SongLibrary.h"
#include "engine/io/AtomicFile.h"
#include "engine/render/Bitmap.h"
#include "tests/app/PlayerRunFixture.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

// Returns interleaved stereo, so frame n starts at index 2 * n. A clip that does not load marks
// the test as failed but still returns an empty vector, so callers check the size before they
// index.
std::vector<float> Samples(const std::string& path) {
    ClipResult clip = LoadClip(path);
    EXPECT_TRUE(clip) << (clip ? "" : clip.error().message);
    if (!clip) return {};
    EXPECT_EQ((*clip)->Channels(), 2);
    return (*clip)->Floats();
}

// "recordings: kept <path> (<seconds> s from mixer frame <n>)" lines, in order.
struct Kept {
    std::string path;
    double seconds = 0;
    int64_t frame = -1;
};
std::vector<Kept> KeptLines(const std::string& output) {
    std::vector<Kept> out;
    // The path is matched as a run of non-blank characters, so a kept line whose path holds a
    // space would not be found.
    static const std::regex line(R"(recordings: kept (\S+) \(([0-9.]+) s from mixer frame (-?[0-9]+)\))");
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
        out.push_back({(*it)[1], std::stod((*it)[2]), std::stoll((*it)[3])});
    return out;
}

// Counts lines, not occurrences: a line that holds the needle twice adds one.
int Lines(const std::string& output, const std::string& needle) {
    int n = 0;
    std::istringstream lines(output);
    for (std::string l; std::getline(lines, l);) n += l.find(needle) != std::string::npos ? 1 : 0;
    return n;
}

// A short song the game could have made: a tone, a picture, a stage.
std::vector<uint8_t> MadeSong(double seconds, float hz) {
    // Two floats per frame, left and right alike: 1 second gives 96000 floats.
    std::vector<float> tone(size_t(seconds * 48000) * 2);
    for (size_t i = 0; i < tone.size() / 2; ++i)
        tone[2 * i] = tone[2 * i + 1] = 0.3f * std::sin(float(i) * hz / 48000 * 6.2831853f);
    Bitmap picture(32, 18, {40, 120, 200, 255});
    return EncodeSong(tone, 48000, {"NewYork", "2027-01-01 10:00", picture.EncodePng()});
}

// The zero padding makes the order by name the order by number up to 9999, which the sorted folder
// listings compared below rely on.
std::string SongName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "song-%04d.ogg", n);
    return name;
}

// A folder that cannot be opened gives an empty list instead of an exception. The names are sorted
// because directory iteration has no fixed order.
std::vector<std::string> Folder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Path and the helpers are public because the lambdas in the table of cases reach them through a
// reference to this class.
class RecordingRunTest : public PlayerRunTest {
public:
    using PlayerRunTest::Path;
    void TearDown() override {
        // MNT_DETACH lets the mount go even if something still holds a file in it. This comes
        // before the base class's teardown so that no mount is left over its folders.
        for (auto& m : mounts) ::umount2(m.c_str(), MNT_DETACH);
        PlayerRunTest::TearDown();
    }
    std::string Songs() const { return Path("data/recordings"); }
    // Each number gets its own pitch, 240 Hz for 1 and 260 Hz for 2, so a test can tell by ear
    // which song plays.
    void Keep(int number, double seconds = 1.0) {
        fs::create_directories(Songs());
        auto bytes = MadeSong(seconds, 220.0f + 20.0f * float(number));
        std::ofstream(Songs() + "/" + SongName(number), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The recordings folder on a small file system of its own, filled to the last byte.
    bool FullDisk() {
        fs::create_directories(Songs());
        // Mounting needs root; without it, or when the mount is refused, the caller gets false and
        // skips the case.
        if (::geteuid() != 0 || ::mount("tmpfs", Songs().c_str(), "tmpfs", 0, "size=256k") != 0) return false;
        // Noted before anything is written, so the mount is still detached if a later step fails.
        mounts.push_back(Songs());
        Keep(1);
        Keep(2);
        int fd = ::open((Songs() + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        static const std::string block(4096, 'f');
        // Whole blocks go in until a write fails, then single bytes use up what a block could not.
        // The songs were written first, while there was room.
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
        return true;
    }
    // Mount points still to be detached, by TearDown or before the next row of the table.
    std::vector<std::string> mounts;
};

// The band as the game mixes it: a recording made with the stage's button decodes to the samples
// `--record-audio` wrote over the same span of the same run (to the codec's error: the same level and a
// correlation near one), it is two passes of the 8 s loop long, and after a restart the menu lists it
// with its picture.
TEST_F(RecordingRunTest, TheButtonKeepsTheBandAsMixedAndTheMenuListsItAfterARestart) {
    // Nothing taps the button a second time: the script waits 18 s after the tap, longer than the
    // 16 s recording, so it has to end by itself.
    WriteScript("record.txt", "wait 2\nplace 4\nplace 2\nplace 7\ntap Canvas/Record\nwait 1\ndump " +
                                  Path("recording.json") + "\nwait 17\n");
    ASSERT_EQ(Run("--scene NewYork --script " + Path("record.txt") + " --record-audio " + Path("run.wav")), 0)
        << Output();
    const std::vector<Kept> kept = KeptLines(Output());
    ASSERT_EQ(kept.size(), 1u) << Output();
    EXPECT_EQ(kept[0].path, Songs() + "/song-0001.ogg");
    // 48000 frames are one second. Stopping here also keeps a negative frame from becoming a huge
    // index below.
    ASSERT_GE(kept[0].frame, 48000) << "it starts once the band plays";

    const std::vector<float> song = Samples(kept[0].path);
    EXPECT_EQ(song.size(), size_t(16 * 48000 * 2)) << "two passes of the loop, to the frame";
    const std::vector<float> run = Samples(Path("run.wav"));
    ASSERT_GE(run.size(), size_t(kept[0].frame) * 2 + song.size()) << "the run went on past the recording";
    const size_t at = size_t(kept[0].frame) * 2;
    // Sums over the span: energy of the song, energy of the run, their product, and the energy of
    // their difference.
    double ss = 0, rr = 0, sr = 0, dd = 0;
    for (size_t i = 0; i < song.size(); ++i) {
        const double s = song[i], r = run[at + i];
        ss += s * s, rr += r * r, sr += s * r, dd += (s - r) * (s - r);
    }
    // Correlation ignores loudness, since scaling the song cancels out, so the level needs its own
    // check.
    const double levelDb = 10 * std::log10(ss / rr), correlation = sr / std::sqrt(ss * rr);
    std::cout << "song against --record-audio: level " << levelDb << " dB, correlation " << correlation << ", error "
              << 20 * std::log10(std::sqrt(dd / rr)) << " dB\n";
    // A silent span would make the ratios meaningless, so the run's RMS must show that there was
    // something to compare.
    EXPECT_GT(std::sqrt(rr / double(song.size())), 0.02) << "the band plays in the span";
    // 0.3 dB allows about 3.5 % difference in amplitude.
    EXPECT_NEAR(levelDb, 0.0, 0.3) << "the same level";
    EXPECT_GT(correlation, 0.99) << "the same sound";
    EXPECT_LT(std::sqrt(dd / rr), 0.15) << "the codec's error, relative";
    // One frame off would show: the loops' attacks no longer line up.
    double shifted = 0;
    for (size_t i = 0; i < song.size(); ++i) shifted += double(song[i]) * run[at + i + 2 * 24];
    EXPECT_LT(shifted / std::sqrt(ss * rr), correlation - 0.01) << "aligned to the frame, not roughly";

    // While it records, the ring shows how far it got.
    const nlohmann::json during = ReadJson(Path("recording.json"));
    ASSERT_NE(FindPath(during, "Canvas/Record/Ring/Dot0"), nullptr);

    // The game again, at the menu: the song is there with the stage's picture.
    WriteScript("menu.txt", "wait 2\ndump " + Path("menu.json") + "\n");
    // The data folder is left as the first run made it, so the menu can only know the song from
    // disk.
    ASSERT_EQ(Run("--scene MainMenu --script " + Path("menu.txt")), 0) << Output();
    const nlohmann::json menu = ReadJson(Path("menu.json"));
    const nlohmann::json* first = FindPath(menu, "Canvas/MySongs/Song0");
    const nlohmann::json* second = FindPath(menu, "Canvas/MySongs/Song1");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE((*first)["activeInHierarchy"].get<bool>());
    // The second slot exists in the scene but is inactive, so the test looks at its active flag
    // and not at whether the node is found.
    EXPECT_FALSE((*second)["activeInHierarchy"].get<bool>()) << "one song, one picture";
    const nlohmann::json* image = Component(*first, "Image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ((*image)["fields"]["sprite"], "recordings/song-0001.ogg") << image->dump();
    auto tags = ReadSongTags(AsBytes(*ReadWholeFile(kept[0].path)), kept[0].path);
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->stage, "NewYork");
    // The date depends on when the test runs, so only its length is checked: "2027-01-01 10:00"
    // has 16 characters.
    EXPECT_EQ(tags->date.size(), 16u) << tags->date;
    auto picture = Bitmap::LoadPngFromMemory(tags->picture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 256);
    EXPECT_EQ(picture->Height(), 144);
}

// In the menu a tap on a song's picture plays it (and nothing of the menu's own plays over it), a second
// tap stops it; in the grown-ups' panel a tap on a picture deletes that song, and the menu's row follows.
TEST_F(RecordingRunTest, MySongsPlaysAndStopsAndTheGrownUpsDeleteOne) {
    Keep(1, 3.0);  // 240 Hz
    Keep(2, 3.0);  // 260 Hz, the newest: first in the row
    // Counting the waits, the song is tapped at 3 s and again at 4 s, and the settings open at 5
    // s. The listening windows below depend on these times.
    WriteScript("menu.txt",
                "wait 3\ntap Canvas/MySongs/Song0\nwait 1\ntap Canvas/MySongs/Song0\nwait 1\n"
                "tap Canvas/SettingsButton\nwait 1\ntap Canvas/SettingsPanel/Window/DeleteSongs/Song1\n"
                "wait 0.5\ndump " +
                    Path("menu.json") + "\n");
    ASSERT_EQ(Run("--scene MainMenu --script " + Path("menu.txt") + " --record-audio " + Path("menu.wav")), 0)
        << Output();
    const std::vector<float> heard = Samples(Path("menu.wav"));
    // Turns seconds into a range of float indexes, with the end cut to what was recorded: 3.2 s is
    // frame 153600, index 307200.
    auto window = [&](double from, double to) {
        return std::pair{size_t(from * 48000) * 2, std::min(heard.size(), size_t(to * 48000) * 2)};
    };
    // Plain names, not a structured binding: the lambda below reads them (clang 14 cannot capture one).
    const auto play = window(3.2, 3.9), stop = window(4.3, 4.9);
    const size_t playFrom = play.first, playTo = play.second, stopFrom = stop.first, stopTo = stop.second;
    // The end of the window is already cut to the recording's length, so a recording that is too
    // short shows up as equality; hence strictly greater.
    ASSERT_GT(heard.size(), stopTo);
    EXPECT_GT(Rms(heard, playFrom, playTo), 0.1) << "the song plays";
    EXPECT_LT(Rms(heard, stopFrom, stopTo), 0.005) << "stopped, and the menu's sounds stay quiet";
    // It is the newest song that plays: its tone, not the other one's.
    auto tone = [&](float hz) {
        double c = 0, s = 0;
        for (size_t i = playFrom; i < playTo; i += 2) {
            const double t = double(i / 2) / 48000 * hz * 6.283185307;
            c += heard[i] * std::cos(t), s += heard[i] * std::sin(t);
        }
        return std::hypot(c, s) / double((playTo - playFrom) / 2);
    };
    EXPECT_GT(tone(260), 10 * tone(240)) << "the newest song, first in the row";

    // The newest song comes first, so Song1 in the panel is song-0001 and song-0002 must remain.
    EXPECT_EQ(Folder(Songs()), std::vector<std::string>{"song-0002.ogg"}) << "the older song was deleted";
    const nlohmann::json menu = ReadJson(Path("menu.json"));
    // In both rows the surviving song must fill the first slot and the second must be hidden.
    for (const char* row : {"Canvas/MySongs/", "Canvas/SettingsPanel/Window/DeleteSongs/"}) {
        SCOPED_TRACE(row);
        const nlohmann::json* first = FindPath(menu, std::string(row) + "Song0");
        const nlohmann::json* second = FindPath(menu, std::string(row) + "Song1");
        ASSERT_TRUE(first && second);
        EXPECT_TRUE((*first)["activeInHierarchy"].get<bool>());
        EXPECT_FALSE((*second)["activeInHierarchy"].get<bool>());
    }
}

// What a family does around a recording, one row each: the song is kept (or the earlier ones are), the
// child sees nothing alarming, and a grown-up reading the log finds one line saying what happened.
TEST_F(RecordingRunTest, WhatAFamilyDoesAroundARecording) {
    struct Row {
        const char* name;
        std::function<bool(RecordingRunTest&)> setUp;  // false: the row cannot run here
        std::string scene, script;
        std::function<void(RecordingRunTest&, const std::string& output)> check;
    };
    // DUMP is a placeholder; the loop below puts in the real path just before the script is
    // written.
    const std::string dump = "dump DUMP\n";
    const Row rows[] = {
        {"record, then open the mini-game", nullptr, "NewYork",
         "wait 2\nplace 0\ntap Canvas/Record\nwait 2\nplace 1\nwait 1.5\n" + dump + "wait 1\n",
         [](RecordingRunTest& t, const std::string& out) {
             const auto kept = KeptLines(out);
             ASSERT_EQ(kept.size(), 1u) << out;
             // About 2 s pass between the tap and the opening of the game. Left alone, the
             // recording would run for 16 s, so the upper limit shows that it was cut short.
             EXPECT_GT(kept[0].seconds, 1.0);
             EXPECT_LT(kept[0].seconds, 4.0) << "it ended when the game opened";
             const nlohmann::json d = ReadJson(t.Path("row.json"));
             // A control may still be listed as long as it does not answer. The search is for part
             // of the path, so nodes below the button count too.
             for (auto& c : d["controls"])
                 EXPECT_FALSE(c["answers"].get<bool>() &&
                              c["node"].get<std::string>().find("Canvas/Record") != std::string::npos)
                     << "the record button answers over the game";
         }},
        {"record, then leave the stage", nullptr, "NewYork",
         "wait 2\nplace 0\ntap Canvas/Record\nwait 2\ntap Canvas/Back\nwait 3\n",
         [](RecordingRunTest& t, const std::string& out) {
             const auto kept = KeptLines(out);
             ASSERT_EQ(kept.size(), 1u) << out;
             EXPECT_GT(kept[0].seconds, 1.0);
             EXPECT_LT(kept[0].seconds, 3.5) << "it ended when the stage went";
             EXPECT_EQ(Folder(t.Songs()), std::vector<std::string>{"song-0001.ogg"});
         }},
        {"a thirteenth recording",
         [](RecordingRunTest& t) {
             for (int i = 1; i <= 12; ++i) t.Keep(i);
             return true;
         },
         "NewYork", "wait 2\ntap Canvas/Record\nwait 1.5\ntap Canvas/Record\nwait 1\n",
         [](RecordingRunTest& t, const std::string& out) {
             ASSERT_EQ(KeptLines(out).size(), 1u) << out;
             std::vector<std::string> expected;
             // With 1 to 12 there beforehand, the new song becomes 13 and song 1 goes, which
             // leaves 2 to 13, again twelve files.
             for (int i = 2; i <= 13; ++i) expected.push_back(SongName(i));
             EXPECT_EQ(Folder(t.Songs()), expected) << "the oldest went";
         }},
        {"a double tap",
         [](RecordingRunTest& t) {
             t.Keep(1);
             return true;
         },
         "NewYork", "wait 2\ntap Canvas/Record\nwait 0.2\ntap Canvas/Record\nwait 1\n",
         [](RecordingRunTest& t, const std::string& out) {
             EXPECT_TRUE(KeptLines(out).empty()) << out;
             // The second tap comes 0.2 s after the first, so the take is dropped with one line in
             // the log and the earlier song stays.
             EXPECT_EQ(Lines(out, "recordings: under a second, not kept"), 1) << out;
             EXPECT_EQ(Folder(t.Songs()), std::vector<std::string>{"song-0001.ogg"});
         }},
        {"a damaged and a foreign file",
         [](RecordingRunTest& t) {
             t.Keep(1);
             t.Keep(3);
             // Half of a valid song: it begins like a real one and breaks off, so a look at its
             // first bytes would not reveal the damage.
             const auto good = MadeSong(1.0, 330);
             std::ofstream(t.Songs() + "/song-0002.ogg", std::ios::binary)
                 .write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size() / 2));
             std::ofstream(t.Songs() + "/holiday.txt") << "not a song";
             return true;
         },
         "MainMenu", "wait 2\n" + dump,
         [](RecordingRunTest& t, const std::string& out) {
             EXPECT_EQ(Lines(out, "song-0002.ogg"), 1) << out;
             EXPECT_EQ(Lines(out, "holiday.txt"), 1) << out;
             const nlohmann::json d = ReadJson(t.Path("row.json"));
             // Songs 1 and 3 are readable and fill slots 0 and 1; the damaged song 2 must neither
             // take a slot nor leave a gap, so slot 2 is hidden.
             for (int i = 0; i < 3; ++i) {
                 const nlohmann::json* slot = FindPath(d, "Canvas/MySongs/Song" + std::to_string(i));
                 ASSERT_NE(slot, nullptr);
                 EXPECT_EQ((*slot)["activeInHierarchy"].get<bool>(), i < 2) << "slot " << i;
             }
             // Three .ogg files and the text file: unreadable files are reported but left in
             // place.
             EXPECT_EQ(Folder(t.Songs()).size(), 4u) << "nothing was deleted";
         }},
        {"a full disk", [](RecordingRunTest& t) { return t.FullDisk(); }, "NewYork",
         "wait 2\nplace 0\ntap Canvas/Record\nwait 2\ntap Canvas/Record\nwait 1\n",
         [](RecordingRunTest& t, const std::string& out) {
             EXPECT_TRUE(KeptLines(out).empty()) << out;
             EXPECT_EQ(Lines(out, "recordings: the song was not kept"), 1) << out;
             // The exact listing also shows that the failed save left no partial file behind and
             // that no earlier song was removed to make room.
             EXPECT_EQ(Folder(t.Songs()), (std::vector<std::string>{"filler", "song-0001.ogg", "song-0002.ogg"}));
             for (int i : {1, 2}) {
                 auto bytes = ReadWholeFile(t.Songs() + "/" + SongName(i));
                 ASSERT_TRUE(bytes);
                 EXPECT_TRUE(ReadSongTags(AsBytes(*bytes), SongName(i))) << "kept whole";
             }
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A mounted folder cannot be removed, so detaching has to come before remove_all. Clearing
        // the list keeps TearDown from detaching the same mounts again.
        for (auto& m : mounts) ::umount2(m.c_str(), MNT_DETACH);
        mounts.clear();
        fs::remove_all(Path("data"));
        // A row without a setUp needs no preparation. One whose setUp returns false is reported
        // and passed over, not failed.
        if (row.setUp && !row.setUp(*this)) {
            std::cout << "skipped: " << row.name << " (no tmpfs mount here, needs root)\n";
            continue;
        }
        std::string script = row.script;
        // Only the first DUMP is replaced, so a row's script can hold one dump at most.
        if (auto p = script.find("DUMP"); p != std::string::npos) script.replace(p, 4, Path("row.json"));
        WriteScript("row.txt", script);
        ASSERT_EQ(Run("--scene " + row.scene + " --script " + Path("row.txt")), 0) << Output();
        // A failed ASSERT inside a check leaves only that lambda, so the remaining rows still run;
        // a failed run of the player, one line up, ends the whole test.
        row.check(*this, Output());
    }
}

}  // namespace
}  // namespace bs
