/*
 * Checks the command line and the script language in process, by stepping the parts directly
 * instead of starting the player binary. Script text is parsed into actions, a ScriptPlayer is
 * built from them, and the test calls Advance with a time step it chooses until Finished. Each
 * Advance returns one Frame with the pointer's state and the captures and errors that fell in that
 * frame, so the tests gather errors across frames. For `place` and `tap` the player asks a planner
 * callback where to press and release; lambdas here play that part and decide when the stage is
 * ready.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/Script.h"

namespace bs {
namespace {

// The options go in as one list, so an option that took too many or too few words would upset the
// ones after it.
TEST(CommandLineTest, ReadsEveryOptionAndRejectsBadOnes) {
    auto o = ParseCommandLine({"--scene", "Sea", "--window", "800x600", "--headless", "--seconds", "2.5",
                               "--screenshot", "a.png", "--record-audio", "a.wav", "--dump", "a.json",
                               "--data-dir", "/tmp/x", "--script", "s.txt", "--fullscreen"});
    ASSERT_TRUE(o) << o.error().message;
    EXPECT_EQ(o->scene, "Sea");
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    EXPECT_TRUE(o->headless && o->fullscreen);
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
    EXPECT_EQ(*o->screenshot, "a.png");
    EXPECT_EQ(*o->recordAudio, "a.wav");
    EXPECT_EQ(*o->dump, "a.json");
    EXPECT_EQ(*o->dataDir, "/tmp/x");
    EXPECT_EQ(*o->script, "s.txt");

    // Each list breaks one rule: a size needs exactly two nonzero numbers, seconds must be a
    // number that is not negative, and `--scene` needs a value after it.
    const std::vector<std::vector<std::string>> bad = {
        {"--window", "800"}, {"--window", "0x600"}, {"--window", "800x600x2"}, {"--seconds", "-1"},
        {"--seconds", "abc"}, {"--seconds", "nan"}, {"--scene"}, {"--bogus"}};
    for (auto& args : bad) {
        auto refused = ParseCommandLine(args);
        ASSERT_FALSE(refused) << args[0];
        EXPECT_FALSE(refused.error().message.empty());
        // Only an unknown option is Unsupported. A known option with a bad or absent value is
        // Format, so `--scene` alone falls there.
        EXPECT_EQ(refused.error().kind, args[0] == "--bogus" ? ErrorKind::Unsupported : ErrorKind::Format) << args[0];
    }
}

TEST(ScriptTest, ParsesActionsAndReportsTheBadLine) {
    // Seven lines give six actions: the comment line yields none, which makes the move index 1,
    // and the comment after the move's numbers is dropped too.
    auto s = ParseScript("# swipe\npress 10 20\nmove 30 40 0.5  # half a second\nrelease\nwait 1\n"
                         "screenshot x.png\ndump d.json\n");
    ASSERT_TRUE(s) << s.error().message;
    ASSERT_EQ(s->size(), 6u);
    EXPECT_EQ((*s)[1].kind, ScriptAction::Kind::Move);
    EXPECT_DOUBLE_EQ((*s)[1].seconds, 0.5);
    for (const char* text : {"press 1\n", "jump 1 2\n", "wait -1\n", "press 1 2 3\n", "ok\n", "move 1 2 nan\n",
                             "place 555555555555\n", "place 1.5\n", "place -1\n", "place nan\n"}) {
        auto refused = ParseScript(std::string("wait 1\n") + text);
        ASSERT_FALSE(refused) << text;
        // rfind with start 0 can match only at the beginning, so this tests that the message
        // starts with the prefix.
        EXPECT_EQ(refused.error().message.rfind("script line 2: ", 0), 0u) << refused.error().message;
        EXPECT_EQ(refused.error().location, "line 2");
        // The verbs `jump` and `ok` are unknown, hence Unsupported. The rest are known verbs with
        // a wrong count or value, such as a spot number too large for a 32-bit int, hence Format.
        EXPECT_EQ(refused.error().kind, std::string(text) == "jump 1 2\n" || std::string(text) == "ok\n"
                                            ? ErrorKind::Unsupported
                                            : ErrorKind::Format)
            << text;
    }
}

TEST(ScriptTest, PlaysFrameByFrame) {
    auto s = ParseScript("press 0 0\nmove 100 0 1\nrelease\nscreenshot end.png\n");
    ASSERT_TRUE(s);
    ScriptPlayer player(*s);
    // A quarter second is exact in binary, so the one-second move over 100 units gives exactly 25,
    // 50, 75 and 100 and the floats can be compared with ==.
    const double dt = 0.25;
    auto f = player.Advance(dt);
    EXPECT_TRUE(f.held);
    EXPECT_EQ(f.position, Vector2(0, 0)) << "the press frame stands at the press point";
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        f = player.Advance(dt);
        EXPECT_TRUE(f.held);
        xs.push_back(f.position.x);
    }
    EXPECT_EQ(xs, (std::vector<float>{25, 50, 75, 100}));
    // The release takes a frame of its own after the move's last one, and the screenshot comes in
    // the frame after that.
    f = player.Advance(dt);
    EXPECT_FALSE(f.held);
    f = player.Advance(dt);
    EXPECT_EQ(f.screenshots, std::vector<std::string>{"end.png"});
    EXPECT_TRUE(player.Finished());
}

// A capture shows the state at its own line: the press or release on the next line waits for the
// frame after the capture, whatever ran before it in the same frame.
TEST(ScriptTest, ACaptureShowsThePointerAsItIsAtItsLine) {
    struct Case {
        const char* script;
        bool heldAtCapture;
        bool heldNextFrame;
    };
    const Case cases[] = {
        {"dump d.json\npress 5 5\n", false, true},
        {"wait 0.5\nscreenshot s.png\npress 5 5\n", false, true},
        {"press 5 5\nwait 0.5\ndump d.json\nrelease\n", true, false},
        {"press 5 5\nwait 0.5\nscreenshot s.png\ndump d.json\nrelease\n", true, false},
        {"press 5 5\nmove 9 9 0\ndump d.json\nrelease\n", true, false},
    };
    for (const Case& c : cases) {
        auto actions = ParseScript(c.script);
        ASSERT_TRUE(actions) << actions.error().message;
        ScriptPlayer player(*actions);
        ScriptPlayer::Frame f;
        int frames = 0;
        // Stops at the first frame that carries a capture. The longest wait is 0.5 s, about 30
        // frames, so reaching 1000 means the capture never came.
        do {
            f = player.Advance(1.0 / 60);
            ASSERT_LT(++frames, 1000) << c.script;
        } while (f.dumps.empty() && f.screenshots.empty());
        EXPECT_EQ(f.held, c.heldAtCapture) << c.script;
        // Exactly one more frame. In the case with a screenshot and a dump this also needs both
        // captures to share a frame, or the release would come later than expected.
        EXPECT_EQ(player.Advance(1.0 / 60).held, c.heldNextFrame) << c.script;
    }
}

TEST(ScriptTest, PlaceBecomesADragFromWhereThePlannerSaysAndReportsWhatItCannotPlace) {
    auto actions = ParseScript("place 3 Tuba\nplace 9\n");
    ASSERT_TRUE(actions) << actions.error().message;
    EXPECT_EQ((*actions)[0].spot, 3);
    EXPECT_EQ((*actions)[0].file, "Tuba");
    std::vector<std::string> asked;
    ScriptPlayer player(*actions, [&](const ScriptAction& a) {
        asked.push_back(std::to_string(a.spot) + a.file);
        // An error without notYet is final: the exact list in `asked` below shows the planner is
        // asked once for this line and not again.
        if (a.spot == 9) return PlannedDrag{{}, {}, "there is no spot 9"};
        return PlannedDrag{{100, 900}, {400, 300}, ""};
    });
    ScriptPlayer::Frame f = player.Advance(1.0 / 60);
    EXPECT_TRUE(f.held);
    EXPECT_EQ(f.position, Vector2(100, 900)) << "pressed where the musician stands";
    bool lifted = false;
    std::vector<std::string> errors;
    Vector2 releasedAt{};
    // 200 frames are about 3.3 s of script time, a bound that keeps a stuck script from hanging
    // the test.
    for (int i = 0; i < 200 && !player.Finished(); ++i) {
        ScriptPlayer::Frame next = player.Advance(1.0 / 60);
        if (next.held && next.position.y < 900 - 150) lifted = true;
        // f still holds the frame before, so this catches the one step from held to released and
        // keeps the pointer's position in the release frame.
        if (f.held && !next.held) releasedAt = next.position;
        errors.insert(errors.end(), next.errors.begin(), next.errors.end());
        f = next;
    }
    EXPECT_TRUE(lifted) << "lifted out of the row before it is carried";
    EXPECT_EQ(releasedAt, Vector2(400, 300)) << "released over the spot";
    EXPECT_EQ(asked, (std::vector<std::string>{"3Tuba", "9"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line 2"), std::string::npos) << errors[0];

    for (const char* bad : {"place\n", "place -1\n", "place 1.5\n", "place x\n", "place 1 Tuba extra\n"}) {
        EXPECT_FALSE(ParseScript(bad)) << bad;
    }
}

// A `tap` is a press and a release on the node's middle, once it shows; a node that never shows is one
// error naming the line, after the same bound as a `place`.
TEST(ScriptTest, TapPressesAndReleasesWhereTheNodeShowsOrSaysItNeverShowed) {
    auto actions = ParseScript("tap Canvas/Record\ntap Canvas/Missing\n");
    ASSERT_TRUE(actions) << actions.error().message;
    EXPECT_EQ((*actions)[0].kind, ScriptAction::Kind::Tap);
    EXPECT_EQ((*actions)[0].file, "Canvas/Record");
    ScriptPlayer player(*actions, [](const ScriptAction& a) {
        if (a.file == "Canvas/Record") return PlannedDrag{{1800, 80}, {1800, 80}, ""};
        // With notYet set, the error is the reason for waiting, not a refusal; the player asks
        // again until its bound runs out.
        PlannedDrag later;
        later.notYet = true;
        later.error = "no node " + a.file + " shows";
        return later;
    });
    std::vector<std::pair<bool, Vector2>> pointer;
    std::vector<std::string> errors;
    // 2000 frames are about 33 s, well past the 15 s after which the second tap gives up.
    for (int i = 0; i < 2000 && !player.Finished(); ++i) {
        ScriptPlayer::Frame f = player.Advance(1.0 / 60);
        pointer.emplace_back(f.held, f.position);
        errors.insert(errors.end(), f.errors.begin(), f.errors.end());
    }
    ASSERT_GE(pointer.size(), 2u);
    EXPECT_TRUE(pointer[0].first);
    EXPECT_EQ(pointer[0].second, Vector2(1800, 80)) << "pressed on the node";
    EXPECT_FALSE(pointer[1].first) << "released the next frame: a tap, not a drag";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line 2"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("tap: gave up"), std::string::npos) << errors[0];
    EXPECT_FALSE(ParseScript("tap\n"));
    EXPECT_FALSE(ParseScript("tap Canvas/Record extra\n"));
}

// A `place` waits while the stage takes no drag, for at most PLACE_WAIT_SECONDS of script time, and
// after its drag and rest asks whether the musician landed; either failure is one error naming the line.
TEST(ScriptTest, PlaceWaitsForTheStageThenChecksTheLandingAndGivesUpAfterItsBound) {
    constexpr double DT = 1.0 / 60;
    struct Case {
        int busyFrames;      // frames the planner says "not yet"
        const char* landed;  // what the landing check says
        const char* error;   // the one error expected ("" for none)
    };
    // At 60 frames a second, 90 busy frames are 1.5 s, inside the bound. A million outlast it, so
    // that planner never gives a drag.
    const Case cases[] = {
        {0, "", ""},
        {90, "", ""},
        {30, "place: Tuba did not land on Spot3 (it is in the carousel)",
         "script line 2: place: Tuba did not land on Spot3 (it is in the carousel)"},
        {1000000, "", "script line 2: place: gave up after 15 s of game time: the carousel is moving in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busyFrames);
        auto actions = ParseScript("wait 0\nplace 3 Tuba\ndump after.json\n");
        ASSERT_TRUE(actions);
        int asked = 0;
        ScriptPlayer player(*actions, [&](const ScriptAction&) {
            PlannedDrag drag;
            // The planner is asked once a frame while it says not yet: with 90 busy frames the
            // 91st question gets the drag, and the press falls in frame 91.
            if (++asked <= c.busyFrames) {
                drag.notYet = true;
                drag.error = "the carousel is moving in";
                return drag;
            }
            drag.from = {100, 900};
            drag.to = {400, 300};
            // The check runs long after this planner call has returned, so it may refer to c,
            // which outlives the player, but not to the local drag.
            drag.landed = [&] { return std::string(c.landed); };
            return drag;
        });
        std::vector<std::string> errors;
        int frames = 0, pressFrame = -1, dumpFrame = -1;
        while (!player.Finished() && frames < 2000) {
            ScriptPlayer::Frame f = player.Advance(DT);
            ++frames;
            if (f.held && pressFrame < 0) pressFrame = frames;
            if (!f.dumps.empty()) dumpFrame = frames;
            errors.insert(errors.end(), f.errors.begin(), f.errors.end());
        }
        ASSERT_TRUE(player.Finished());
        EXPECT_GT(dumpFrame, 0) << "the line after it runs";
        if (std::string(c.error).empty()) {
            // errors[0] is evaluated only when the expectation fails, and then the list has an
            // entry.
            EXPECT_TRUE(errors.empty()) << errors[0];
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], c.error);
        }
        if (c.busyFrames > 1000) {
            EXPECT_EQ(pressFrame, -1) << "no drag once it gave up";
            // The dump runs once the place has given up, so its frame marks the end of the wait:
            // about frame 900 for 15 s, give or take two.
            EXPECT_NEAR(dumpFrame * DT, ScriptPlayer::PLACE_WAIT_SECONDS, 2 * DT) << "gave up at its bound";
        } else {
            EXPECT_EQ(pressFrame, c.busyFrames + 1) << "pressed in the first frame the stage takes a drag";
            const double drag =
                ScriptPlayer::PLACE_LIFT_SECONDS + ScriptPlayer::PLACE_CARRY_SECONDS + ScriptPlayer::PLACE_REST_SECONDS;
            // The dump cannot run before the landing check, so its distance from the press
            // measures lift, carry and rest together; three frames allow for phases ending between
            // frames.
            EXPECT_NEAR((dumpFrame - pressFrame) * DT, drag, 3 * DT) << "checked after the drag and its rest";
        }
    }
}

}  // namespace
}  // namespace bs
