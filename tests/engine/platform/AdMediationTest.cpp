#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/AdMediation.h"
#include "engine/platform/ScriptedAds.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {
namespace {

class AdMediationTest : public EngineFixture {
protected:
    AdMediationTest() {
        AdMediation::SetFactory([](const std::string& id) { return std::make_unique<ScriptedAdManager>(id); });
    }
    ~AdMediationTest() override {
        AdMediation::Reset();
        AdMediation::UseHouseAds();
    }
};

// A backend may raise its events on any thread; the game hears them on the main thread, in order,
// at the start of the next frame.
TEST_F(AdMediationTest, EventsFromAnyThreadArriveOnTheMainThreadInTheNextFrame) {
    AdManager& m = AdMediation::Build("test");
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    auto record = [&](int n) {
        return [&, n] {
            order.push_back(n);
            threads.push_back(std::this_thread::get_id());
        };
    };
    std::thread([&] {
        m.Post(record(1));
        m.Post(record(2));
    }).join();
    m.Post([&] {
        record(3)();
        m.Post(record(4));  // raised while delivering: waits for the frame after
    });
    EXPECT_TRUE(order.empty());
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace bs::test
