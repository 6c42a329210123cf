#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/EventList.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ValueEvent.h"
#include "tests/support/EngineFixture.h"

// Whatever a callback throws, the frame loop logs it with the node's name and carries on: the
// other calls due in the same frame still run and the frame reaches its later phases.

namespace bs {
namespace {

struct NotAnException {
    int code;
};

struct Thrown {
    const char* name;
    void (*raise)();
    const char* logged;  // what the log entry says
};

const Thrown THROWN[] = {
    {"RuntimeError", [] { throw std::runtime_error("stage light fell"); }, "stage light fell"},
    {"Int", [] { throw 42; }, "non-standard exception"},
    {"CustomType", [] { throw NotAnException{7}; }, "non-standard exception"},
};

// A component that runs whatever the case gives it, so each callback kind lives on the node "thrower".
class Hook : public Component {
public:
    std::function<void()> onUpdate;
    std::function<void()> onFire;
    int lateUpdates = 0;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { ++lateUpdates; }
    void Fire() {
        if (onFire) onFire();
    }
};

struct Rig {
    Hook* thrower = nullptr;  // on node "thrower": the callback that throws belongs to it
    Hook* other = nullptr;    // on node "other": the call due in the same frame that must still run
    void (*raise)() = nullptr;
    int after = 0;  // calls that ran after the throwing one
    EventList list;
    ValueEvent<int> values;
};

Routine ThrowNextFrame(void (*raise)()) {
    co_await NextFrame();
    raise();
}
Routine CountNextFrame(int& count) {
    co_await NextFrame();
    ++count;
}

struct Kind {
    const char* name;
    void (*arm)(Rig&);
};

const Kind KINDS[] = {
    {"Update",
     [](Rig& r) {
         r.thrower->onUpdate = r.raise;
         r.other->onUpdate = [&r] { ++r.after; };
     }},
    {"DelayedCall",
     [](Rig& r) {
         r.thrower->Invoke("Throw", 0, r.raise);
         r.other->Invoke("Count", 0, [&r] { ++r.after; });
     }},
    {"Routine",
     [](Rig& r) {
         r.thrower->StartRoutine(ThrowNextFrame(r.raise));
         r.other->StartRoutine(CountNextFrame(r.after));
     }},
    {"EventListenerAddedByCode",
     [](Rig& r) {
         r.list.AddListener(r.raise);
         r.list.AddListener([&r] { ++r.after; });
         r.thrower->onUpdate = [&r] { r.list.Invoke(r.thrower); };
     }},
    {"EventListenerAuthored",
     [](Rig& r) {
         r.thrower->onFire = r.raise;
         r.other->onFire = [&r] { ++r.after; };
         r.list.authored = {{Ref<Object>(r.thrower), "Fire"}, {Ref<Object>(r.other), "Fire"}};
         r.thrower->onUpdate = [&r] { r.list.Invoke(r.thrower); };
     }},
    {"ValueListener",
     [](Rig& r) {
         r.values.AddListener([&r](int) { r.raise(); });
         r.values.AddListener([&r](int) { ++r.after; });
         r.thrower->onUpdate = [&r] { r.values.Invoke(1, r.thrower); };
     }},
    {"TweenCallback",
     [](Rig& r) {
         static float sink = 0;
         auto get = [] { return sink; };
         auto set = [](float v) { sink = v; };
         Tweens::To(r.thrower, get, set, 1, 0.01f).OnComplete(r.raise);
         Tweens::To(r.other, get, set, 1, 0.01f).OnComplete([&r] { ++r.after; });
     }},
    {"TweenSetter",
     [](Rig& r) {
         static float sink = 0;
         Tweens::To(
             r.thrower, [] { return sink; }, [&r](float) { r.raise(); }, 1, 0.5f);
         Tweens::To(
             r.other, [] { return sink; }, [&r](float) { ++r.after; }, 1, 0.5f);
     }},
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }
void PrintTo(const Thrown& t, std::ostream* os) { *os << t.name; }

class CallbackThrowTest : public test::EngineFixture, public ::testing::WithParamInterface<std::tuple<Kind, Thrown>> {
protected:
    static void SetUpTestSuite() {
        ComponentRegistry::Register<Hook>("CallbackThrowHook", [](auto& t) { t.Method("Fire", &Hook::Fire); });
    }
};

TEST_P(CallbackThrowTest, IsLoggedWithTheNodeAndTheFrameGoesOn) {
    const auto& [kind, thrown] = GetParam();
    Rig rig;
    rig.thrower = MakeNode("thrower")->AddComponent<Hook>();
    rig.other = MakeNode("other")->AddComponent<Hook>();
    rig.raise = thrown.raise;
    kind.arm(rig);

    const int frames = 3;
    ASSERT_NO_THROW(Step(frames));

    EXPECT_GE(rig.after, 1) << "the call due after the throwing one still ran";
    EXPECT_EQ(rig.thrower->lateUpdates, frames) << "every frame reached LateUpdate";
    EXPECT_EQ(rig.other->lateUpdates, frames);
    bool logged = false;
    for (const LogEntry& e : log->Entries())
        logged |= e.context == "thrower" && e.message.find(thrown.logged) != std::string::npos;
    EXPECT_TRUE(logged) << "no log entry for 'thrower' saying '" << thrown.logged << "'";
}

INSTANTIATE_TEST_SUITE_P(EachCallbackKind, CallbackThrowTest,
                         ::testing::Combine(::testing::ValuesIn(KINDS), ::testing::ValuesIn(THROWN)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// An event whose listener threw is not left half-run: the next Invoke runs every listener again,
// and a listener removed meanwhile is gone.
TEST(EventListAfterThrow, RunsAgainInFullAndDropsRemovedListeners) {
    LogCapture log;
    EventList list;
    int calls = 0;
    list.AddListener([] { throw 42; });
    int counted = list.AddListener([&] { ++calls; });
    list.Invoke();
    list.Invoke();
    EXPECT_EQ(calls, 2);
    list.RemoveListener(counted);
    list.Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(list.ListenerCount(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

}  // namespace
}  // namespace bs
