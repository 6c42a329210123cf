// A scene file from anywhere: it loads (in one go or in the background) and plays a few frames with a
// press, a drag and a release, or it gives a clear error and the game goes on.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "game/GameTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Resources.h"
#include "engine/runtime/EngineSetup.h"
#include "fuzz/FuzzHarness.h"

namespace {

std::filesystem::path g_root;
bs::LogCapture* g_log = nullptr;  // lives as long as the process: the log outlives every input

uint64_t Hash(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bs::RegisterGameTypes();
    char folder[] = "/tmp/bs-fuzz-scene-XXXXXX";
    g_root = mkdtemp(folder);
    std::filesystem::create_directories(g_root / "scenes");
    // The file under test comes first; the game's own assets stay reachable for templates, rigs and clips.
    std::vector<std::string> roots{g_root.string()};
    for (auto& r : bs::Resources::Roots()) roots.push_back(r);
    bs::Resources::SetRoots(roots);
    g_log = new bs::LogCapture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(g_root / "scenes" / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const uint64_t h = Hash(data, size);
    {
        bs::Engine engine;
        engine.SetScreenSize(1280, 720);
        bs::InstallEngineServices(engine);
        bs::InstallSceneFiles(engine);
        bool loaded;
        if (h & 1) {
            auto op = engine.Scenes().LoadSceneAsync("Fuzz");
            // The loading thread reads in real time: frames go on while it works, as in the game.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (op && !op->IsDone() && std::chrono::steady_clock::now() < until) {
                engine.Step(1.0f / 60);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            FUZZ_CHECK(!op || op->IsDone(), "a background load ends");
            loaded = op && op->IsDone() && engine.Scenes().ActiveScene() &&
                     g_log->Count(bs::LogLevel::Error) == 0;
        } else {
            loaded = engine.Scenes().LoadScene("Fuzz");
        }
        if (!loaded) {
            FUZZ_CHECK(g_log->Count(bs::LogLevel::Error) >= 1, "a scene that does not load says why");
        } else {
            bs::Vector2 at{float(h >> 8 & 1023) * 1.25f, float(h >> 20 & 511) * 1.4f};
            bs::Vector2 to{float(h >> 32 & 1023) * 1.25f, float(h >> 44 & 511) * 1.4f};
            for (int f = 0; f < 24; ++f) {
                float t = float(f) / 23;
                engine.SetPointer(f >= 2 && f < 20, at + (to - at) * t);
                engine.Step(1.0f / 60);
            }
        }
    }
    g_log->Clear();
    // The game's own pictures and sounds stay decoded from one input to the next, as they do from one
    // scene to the next in the game: a scene names hundreds of them, and decoding them all again for
    // every input would leave almost no time for the inputs. Now and then what nothing holds goes, so
    // the harness also sees loads that start from an empty cache.
    static int sinceUnload = 0;
    if (++sinceUnload == 500) {
        bs::Resources::UnloadUnused();
        sinceUnload = 0;
    }
    return 0;
}
