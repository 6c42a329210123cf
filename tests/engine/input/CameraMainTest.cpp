/*
 * Checks which camera Camera::Main() returns as cameras come and go. One table of changes runs
 * against the same three cameras, so each row starts from the state the rows above it left, and
 * reordering rows changes what they mean. The answer is compared right after a change, before the
 * next frame is stepped, so it must not depend on a frame passing.
 */
#include <gtest/gtest.h>

#include "engine/input/Camera.h"
#include "tests/support/EngineFixture.h"

namespace bs {
namespace {

class CameraMainTest : public test::EngineFixture {
protected:
    Camera* MakeCamera(const char* name, bool isMain) {
        // The flag is written directly, after the component was added, so Main() has to cope with
        // isMain changing on a camera it may already know.
        auto* c = MakeNode(name)->AddComponent<Camera>();
        c->isMain = isMain;
        return c;
    }
};

// The main camera follows enabling, disabling, node activation, the isMain flag and destruction, and
// among equals the older camera wins, however the cameras were switched on and off.
TEST_F(CameraMainTest, FollowsEveryWayACameraComesAndGoes) {
    EXPECT_EQ(Camera::Main(), nullptr) << "no camera yet";
    Camera* plain = MakeCamera("plain", false);
    EXPECT_EQ(Camera::Main(), plain) << "without a main camera, the first enabled one";
    Camera* first = MakeCamera("first", true);
    Camera* second = MakeCamera("second", true);

    struct Case {
        const char* change;
        void (*apply)(Camera* plain, Camera* first, Camera* second);
        int expected;  // 0 none, 1 plain, 2 first, 3 second
    };
    // With no enabled main camera, any enabled one will do. After "the other's flag cleared" only
    // plain and second are on, both without the flag, and the older plain wins; once its node is
    // off too, second is returned although its flag is false.
    const Case cases[] = {
        {"two main cameras: the older", [](Camera*, Camera*, Camera*) {}, 2},
        {"the older one disabled", [](Camera*, Camera* f, Camera*) { f->SetEnabled(false); }, 3},
        {"re-enabled: it keeps its place", [](Camera*, Camera* f, Camera*) { f->SetEnabled(true); }, 2},
        {"its node deactivated", [](Camera*, Camera* f, Camera*) { f->GetNode()->SetActive(false); }, 3},
        {"the other's flag cleared", [](Camera*, Camera*, Camera* s) { s->isMain = false; }, 1},
        {"the plain one's node off too", [](Camera* p, Camera*, Camera*) { p->GetNode()->SetActive(false); }, 3},
        {"node back on", [](Camera*, Camera* f, Camera*) { f->GetNode()->SetActive(true); }, 2},
        {"destroyed now", [](Camera*, Camera* f, Camera*) { Object::DestroyImmediate(f); }, 3},
        {"the last one destroyed", [](Camera*, Camera*, Camera* s) { Object::DestroyImmediate(s->GetNode()); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply(plain, first, second);
        // The pointers of destroyed cameras stay in this array, but the rows after a destruction
        // neither use nor expect them.
        Camera* const expected[] = {nullptr, plain, first, second};
        EXPECT_EQ(Camera::Main(), expected[c.expected]);
        Step();
    }
}

}  // namespace
}  // namespace bs
