#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/platform/HouseAds.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/runtime/EngineSetup.h"
#include "game/services/Ads.h"
#include "game/services/BannerLoader.h"
#include "game/services/ServicesComponents.h"

namespace bs::test {

// A fresh data folder under /tmp for one test, removed with everything in it.
class DataDir {
public:
    DataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bs-services-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
        DataFolder::SetOverride(_path);
    }
    ~DataDir() {
        DataFolder::SetOverride("");
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }
    bool Has(const std::string& name) const { return std::filesystem::exists(*this / name); }
    std::string Read(const std::string& name) const {
        std::ifstream in(*this / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(*this / name, std::ios::binary) << text;
    }
    void Remove(const std::string& name) const { std::filesystem::remove(*this / name); }
    // Every file in the folder by name.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(_path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::string _path;
};

// One engine per "run" of the game, the services' statics back at their start-up values between runs
// and a data folder that outlives the runs of one test.
class ServicesFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 60.0f;

    ServicesFixture() {
        RegisterEngineTypes();
        static bool registered = [] {
            RegisterServicesComponents();
            return true;
        }();
        (void)registered;
        log = std::make_unique<LogCapture>();
        ResetStatics();
        NewRun();
    }
    ~ServicesFixture() override {
        EndRun();
        ResetStatics();
        log.reset();
    }

    static void ResetStatics() {
        Ads::ResetRun();
        AdMediation::UseHouseAds();
        Analytics::SetBackend(nullptr);
        ServiceSettings::Reset();
        Application::Reset();
        BannerLoader::ResetDownloadOptions();
    }

    // Ends the running game (its components' OnDestroy run) and starts a new one with an empty scene.
    void NewRun() {
        EndRun();
        engine = std::make_unique<Engine>();
        InstallEngineServices(*engine);
        engine->SetScreenSize(1920, 1080);
        engine->Scenes().CreateScene("Test");
    }
    void EndRun() {
        engine.reset();
        Ads::ResetRun();
    }

    void Step(int frames = 1, float dt = FRAME) {
        for (int i = 0; i < frames; ++i) engine->Step(dt);
    }
    void StepSeconds(double seconds, float dt = FRAME) {
        double end = engine->GetTime().unscaledTime + seconds - 1e-6;
        while (engine->GetTime().unscaledTime < end) Step(1, dt);
    }
    // Steps frames until every routine has ended (downloads run on their own threads meanwhile).
    void Settle(long maxFrames = 2'000'000) {
        Step();
        for (long i = 0; i < maxFrames && engine->GetScheduler().RoutineCount() > 0; ++i) {
            std::this_thread::yield();
            Step();
        }
        ASSERT_EQ(engine->GetScheduler().RoutineCount(), 0u) << "a routine never ended";
    }

    // How many log lines read exactly this.
    size_t Logged(std::string_view text) const {
        size_t n = 0;
        for (auto& e : log->Entries())
            if (e.message == text) ++n;
        return n;
    }
    // How many log lines begin with this text (a fixed message and the cause after it).
    size_t LoggedStarting(std::string_view text) const {
        size_t n = 0;
        for (auto& e : log->Entries())
            if (std::string_view(e.message).starts_with(text)) ++n;
        return n;
    }
    // The first log line that begins with this text ("" without one).
    std::string LineStarting(std::string_view text) const {
        for (auto& e : log->Entries())
            if (std::string_view(e.message).starts_with(text)) return e.message;
        return {};
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (auto& e : log->Entries()) out.push_back(e.message);
        return out;
    }

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<Engine> engine;
};

}  // namespace bs::test
