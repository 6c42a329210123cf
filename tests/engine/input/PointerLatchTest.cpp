#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/PointerLatch.h"
#include "tests/support/EngineFixture.h"

namespace bs {
namespace {

// The window's pointer events of each frame go through the latch into the engine, as the player does;
// what a frame sees is read back through Input, as the game reads it.
class PointerLatchTest : public test::EngineFixture {
protected:
    // Events of one frame: 'D' press, 'U' release, 'M' move (each at the next x), in arrival order.
    // Returns what the frame saw: 'v' went down, 'h' held, '^' went up, '.' nothing.
    char Frame(const std::string& events) {
        for (char e : events) {
            Vector2 at{_x += 10, 100};
            if (e == 'D') latch.Press(at);
            if (e == 'U') latch.Release(at);
            if (e == 'M') latch.Move(at);
        }
        engine->SetPointer(latch.Held(), latch.Position());
        engine->Step(FRAME);
        latch.EndFrame();
        if (Input::GetMouseButtonDown()) return 'v';
        if (Input::GetMouseButtonUp()) return '^';
        return Input::GetMouseButton() ? 'h' : '.';
    }

    PointerLatch latch;
    float _x = 0;
};

TEST_F(PointerLatchTest, EveryPressAndReleaseIsSeenAndThePointerEndsAsTheWindowLeftIt) {
    struct Case {
        const char* what;
        std::vector<std::string> frames;  // events per frame
        std::string seen;                 // one mark per frame
    };
    const Case cases[] = {
        {"a press held over frames", {"D", "", "M", "U", ""}, "vhh^."},
        {"a click inside one frame: press now, release next frame", {"DU", "", ""}, "v^."},
        {"a click inside one frame while moving", {"MDMUM", ""}, "v^"},
        {"a double click inside one frame is two clicks", {"DUD", "", "U", ""}, "v^v^"},
        {"a release and a new press inside one frame", {"D", "UD", "", "U", ""}, "v^v^."},
        {"clicks in two frames running are two clicks", {"DU", "DU", "", ""}, "v^v^"},
        {"a press repeated without a release is one press", {"DD", "D", "U"}, "vh^"},
        {"a release without a press is nothing", {"U", ""}, ".."},
        {"a flood of clicks keeps a few and ends released", {"DUDUDUDUDU", "", "", "", "", ""}, "v^v^.."},
        {"a flood of clicks that ends pressed ends held", {"DUDUDUDUD", "", "", "", "", ""}, "v^v^vh"},
    };
    for (const Case& c : cases) {
        latch = {};
        Frame("");  // back to released between cases
        Frame("");
        std::string seen;
        for (const std::string& f : c.frames) seen += Frame(f);
        EXPECT_EQ(seen, c.seen) << c.what;
    }
}

TEST_F(PointerLatchTest, PositionIsTheLastEventsAndASetStateIsTakenAsItIs) {
    latch.Press({1, 2});
    latch.Move({3, 4});
    latch.Release({5, 6});
    EXPECT_TRUE(latch.Held()) << "the release waits for the frame";
    EXPECT_EQ(latch.Position(), (Vector2{5, 6}));
    latch.EndFrame();
    EXPECT_FALSE(latch.Held());

    latch.Press({1, 1});
    latch.Release({1, 1});
    latch.Set(true, {7, 8});
    EXPECT_TRUE(latch.Held());
    EXPECT_EQ(latch.Position(), (Vector2{7, 8}));
    latch.EndFrame();
    EXPECT_TRUE(latch.Held()) << "a set state drops what waited: the script's hold stays";
    latch.Release({9, 9});
    EXPECT_FALSE(latch.Held()) << "a release of a hold from an earlier frame is seen by the coming frame";
}

}  // namespace
}  // namespace bs
