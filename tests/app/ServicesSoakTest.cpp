#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/Analytics.h"
#include "engine/runtime/EngineSetup.h"
#include "game/GameTypes.h"
#include "game/minigames/MiniGameBase.h"
#include "game/services/Ads.h"
#include "game/stage/DragNDropSpot.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BS_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BS_SOAK_ASAN 1
#endif
// The address sanitizer's allocator keeps freed memory aside (its quarantine) and maps new blocks
// until that fills: about one mapping a round of its own. A thread left unjoined costs two a scene.
#ifdef BS_SOAK_ASAN
constexpr long MAPPINGS_ALLOWED = 300;
#else
constexpr long MAPPINGS_ALLOWED = 16;
#endif

// What the process holds, read from /proc: its threads, its mappings and its address space.
struct ProcessSize {
    long threads = 0, mappings = 0, addressKb = 0;

    static ProcessSize Now() {
        ProcessSize p;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Threads:", 0) == 0) p.threads = std::stol(line.substr(8));
            if (line.rfind("VmSize:", 0) == 0) p.addressKb = std::stol(line.substr(7));
        }
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);) ++p.mappings;
        return p;
    }
};

// Every menu and stage scene starts the analytics client; a long session must not grow with the
// number of scenes it has been through. The real scene files, the real services, in process.
TEST(ServicesSoakTest, TwoHundredMenuStageAndMiniGameRoundsKeepThreadsMappingsAndAddressSpaceFlat) {
    char pattern[] = "/tmp/bandstage-soak-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string data = pattern;
    DataFolder::SetOverride(data);
    RegisterGameTypes();
    Ads::ResetRun();
    AdMediation::UseNoAds();
    Analytics::UseDesktopBackend(data, true);
    ProcessSize warm, end;
    int miniGames = 0;
    {
        LogCapture log;
        Engine engine;
        InstallEngineServices(engine);
        InstallSceneFiles(engine);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
        };
        for (int round = 0; round < 200; ++round) {
            if (round == 20) warm = ProcessSize::Now();  // allocator arenas and caches settled
            ASSERT_TRUE(engine.Scenes().LoadScene("MainMenu"));
            frames(3);
            ASSERT_TRUE(engine.Scenes().LoadScene("NewYork"));
            frames(3);
            DragNDropSpot* gameSpot = nullptr;
            for (Component* c : engine.LiveComponents())
                if (auto* spot = dynamic_cast<DragNDropSpot*>(c); spot && spot->TriggersMiniGame()) gameSpot = spot;
            ASSERT_NE(gameSpot, nullptr);
            ASSERT_NE(MiniGameBase::Instance, nullptr);
            MiniGameBase::Instance->ActivateMiniGame(gameSpot);
            frames(40);  // the panel grows (0.5 s)
            miniGames += MiniGameBase::Instance->IsActive;
            MiniGameBase::Instance->DeactivateMiniGame();
            frames(40);
        }
        end = ProcessSize::Now();
    }
    Analytics::JoinWorkers();
    Analytics::UseDesktopBackend("", false);
    Ads::ResetRun();
    AdMediation::UseHouseAds();
    DataFolder::SetOverride("");
    fs::remove_all(data);

    EXPECT_EQ(miniGames, 200) << "every round opened the stage's mini-game";
    EXPECT_LE(end.threads, warm.threads) << "threads after 20 rounds " << warm.threads << ", after 200 " << end.threads;
    EXPECT_LE(end.mappings, warm.mappings + MAPPINGS_ALLOWED)
        << "mappings after 20 rounds " << warm.mappings << ", after 200 " << end.mappings;
    EXPECT_LE(end.addressKb, warm.addressKb + 64 * 1024)
        << "address space after 20 rounds " << warm.addressKb << " kB, after 200 " << end.addressKb << " kB";
}

}  // namespace
}  // namespace bs
