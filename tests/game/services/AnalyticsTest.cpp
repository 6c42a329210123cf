/*
 * Checks what the game's analytics writes to disk: one JSON object per line, in a data folder made
 * for the test. A stage's session component times its scene and, when the scene goes, hands the
 * seconds to the Analytic it found at creation, which sends a named event to the installed
 * backend. So an Analytic must exist before a stage is entered, and the file is read after it is
 * left. The dependency check runs on a worker, which has to be joined before its result or its log
 * lines are read.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engine/io/Json.h"
#include "game/services/Analytic.h"
#include "game/services/SceneSessionAnalytic.h"
#include "tests/game/services/ServicesFixture.h"

namespace bs::test {
namespace {

// The desktop analytics file in a fresh data folder, with a fixed clock.
class AnalyticsTest : public ServicesFixture {
protected:
    AnalyticsTest() {
        Analytics::SetBackend(std::make_unique<JsonLinesAnalytics>(data / Analytics::FILE_NAME, [] { return "T"; }));
    }

    // The run's Analytic, kept across scene loads as the first scene's services node keeps it.
    Analytic* AddAnalytic() {
        Node* services = Node::Create("Services");
        // Without this the node would go with the scene that EnterStage replaces, and the stage's
        // session would find no Analytic.
        engine->Scenes().DontDestroyOnLoad(services);
        return services->AddComponent<Analytic>();
    }
    // A stage scene with its session timer.
    void EnterStage(const char* sceneName) {
        engine->Scenes().CreateScene(sceneName);
        auto* session = Node::Create("SceneSession")->AddComponent<SceneSessionAnalytic>();
        if (sceneName) session->sceneName = sceneName;
    }
    // Loading another scene destroys the stage's session node, and that is the moment its event is
    // written.
    void Leave() { engine->Scenes().CreateScene("Menu"); }

    // Expects every line to be whole JSON; the test with a cut line reads the file through
    // ParseJson instead.
    std::vector<Json> Lines() const {
        std::vector<Json> out;
        std::istringstream in(data.Read(Analytics::FILE_NAME));
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }

    DataDir data;
};

TEST_F(AnalyticsTest, LeavingAStageAfter95AndAHalfSecondsWritesItsTimeSession) {
    AddAnalytic();
    EnterStage("Lava");
    StepSeconds(95.5);
    Leave();
    ASSERT_EQ(Lines().size(), 1u);
    Json e = Lines()[0];
    EXPECT_EQ(e["name"], "LavaTimeSession");
    // The margin is about 0.0001 s, room for the rounding of a float near 95.5 but far less than
    // one frame, so a frame counted too many or too few fails.
    EXPECT_NEAR(e["parameters"]["sec"].get<double>(), 95.5, 95.5 * 1e-6) << "float precision";
    EXPECT_EQ(e["time"], "T");
}

TEST_F(AnalyticsTest, EachVisitSendsItsOwnTimeAndTheDefaultNameIsNewYork) {
    AddAnalytic();
    EnterStage("Sea");
    StepSeconds(10);
    Leave();
    StepSeconds(3);  // the menu's time counts for no stage
    EnterStage("Sea");
    StepSeconds(20);
    Leave();
    engine->Scenes().CreateScene("Christmas");
    Node::Create("SceneSession")->AddComponent<SceneSessionAnalytic>();  // sceneName left at its default
    StepSeconds(1);
    Leave();

    // The second Sea visit must say 20, not 30 with the first visit added or 33 with the menu's
    // time as well.
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "SeaTimeSession");
    EXPECT_NEAR(lines[0]["parameters"]["sec"].get<double>(), 10, 1e-4);
    EXPECT_EQ(lines[1]["name"], "SeaTimeSession");
    EXPECT_NEAR(lines[1]["parameters"]["sec"].get<double>(), 20, 1e-4);
    EXPECT_EQ(lines[2]["name"], "NewYorkTimeSession") << "the authored name, whatever the scene really is";
}

TEST_F(AnalyticsTest, WithoutAnAnalyticComponentTheStageSendsNothing) {
    EnterStage("Lava");
    StepSeconds(2);
    AddAnalytic();  // too late: the session looked for it when it was created
    Leave();
    // The file is absent, not just empty: setting up the backend does not create it, the first
    // event does.
    EXPECT_FALSE(data.Has(Analytics::FILE_NAME));
}

TEST_F(AnalyticsTest, TheDependencyCheckCompletesOnAWorkerAndOnlyStoresOrLogs) {
    struct Backend : JsonLinesAnalytics {
        using JsonLinesAnalytics::JsonLinesAnalytics;
        DependencyStatus status = DependencyStatus::Available;
        std::thread::id checkedOn;
        DependencyStatus CheckDependencies() override {
            // A plain field written on the worker; the test reads it only after JoinWorkers, which
            // makes the read well ordered.
            checkedOn = std::this_thread::get_id();
            return status;
        }
    };
    struct Case {
        DependencyStatus status;
        bool stored;
        const char* error;
    };
    const Case cases[] = {
        {DependencyStatus::Available, true, nullptr},
        {DependencyStatus::UnavailableMissing, false,
         "Could not resolve all Bandstage Local Analytics dependencies: UnavailableMissing"},
        {DependencyStatus::UnavailableUpdating, false,
         "Could not resolve all Bandstage Local Analytics dependencies: UnavailableUpdating"},
    };
    for (const Case& c : cases) {
        auto owned = std::make_unique<Backend>(data / Analytics::FILE_NAME, [] { return "T"; });
        Backend* backend = owned.get();
        backend->status = c.status;
        // A new backend for each case, so that the check runs again instead of answering with the
        // earlier case's result.
        Analytics::SetBackend(std::move(owned));
        log->Clear();
        Analytic* analytic = AddAnalytic();
        Step();  // Start
        Analytics::JoinWorkers();
        EXPECT_NE(backend->checkedOn, std::this_thread::get_id()) << DependencyStatusName(c.status);
        EXPECT_EQ(analytic->App() != nullptr, c.stored) << DependencyStatusName(c.status);
        EXPECT_EQ(log->Count(LogLevel::Error), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_TRUE(log->Contains(LogLevel::Error, c.error)) << c.error;
        }
        // Events go out whatever the check said.
        analytic->SendSessionEvent("Sea", 1.5f);
        // The file grows from case to case, so only its last line belongs to this one.
        EXPECT_EQ(Lines().back()["name"], "SeaTimeSession");
        // The node is marked to survive scene loads, so it has to be removed by hand before the
        // next case adds its own.
        Object::DestroyImmediate(analytic->GetNode());
    }
}

// Every menu and stage scene starts an Analytic; the check is one per run, and every caller hears it.
TEST_F(AnalyticsTest, TheDependencyCheckRunsOncePerRunWhateverTheScenesStart) {
    struct Backend : JsonLinesAnalytics {
        using JsonLinesAnalytics::JsonLinesAnalytics;
        // Atomic so that the count would still be right if several workers ran the check at once,
        // which is the failure this test looks for.
        std::atomic<int> checks{0};
        DependencyStatus CheckDependencies() override {
            ++checks;
            return DependencyStatus::UnavailableMissing;
        }
    };
    auto owned = std::make_unique<Backend>(data / Analytics::FILE_NAME, [] { return "T"; });
    Backend* backend = owned.get();
    Analytics::SetBackend(std::move(owned));
    log->Clear();
    // These nodes are not kept across loads, so each of the 50 scenes starts an Analytic of its
    // own. One check but 50 errors shows that the stored result is told to each of them.
    for (int scene = 0; scene < 50; ++scene) {
        engine->Scenes().CreateScene(scene % 2 ? "Sea" : "MainMenu");
        Node::Create("Services")->AddComponent<Analytic>();
        Step();  // Start
    }
    Analytics::JoinWorkers();
    EXPECT_EQ(backend->checks.load(), 1);
    EXPECT_EQ(log->Count(LogLevel::Error), 50u) << "each start still says what the check found";
}

// A run killed mid-write leaves a line without its end; the next event must not be glued to it.
TEST_F(AnalyticsTest, ALineCutShortByACrashCostsOnlyItselfAndTheFileSaysSoOnce) {
    // One whole line, then one that stops inside the name and has no line end. The next event has
    // to start a new line first, which leaves four lines: three readable and one broken.
    data.Write(Analytics::FILE_NAME,
               "{\"name\":\"LavaTimeSession\",\"parameters\":{\"sec\":3.0},\"time\":\"T\"}\n"
               "{\"name\":\"SeaTimeSes");
    Analytics::LogEvent("ShowInterstitial");
    Analytics::LogEvent("ShowInterstitial");
    std::vector<std::string> names;
    size_t broken = 0;
    std::istringstream in(data.Read(Analytics::FILE_NAME));
    for (std::string line; std::getline(in, line);) {
        Json e;
        std::string error;
        if (ParseJson(line, e, error) && e.is_object())
            names.push_back(e["name"]);
        else
            ++broken;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"LavaTimeSession", "ShowInterstitial", "ShowInterstitial"}));
    EXPECT_EQ(broken, 1u);
    size_t skipped = 0;
    EXPECT_EQ(JsonLinesAnalytics::ReadEvents(data / Analytics::FILE_NAME, &skipped).size(), 3u);
    EXPECT_EQ(skipped, 1u);
    EXPECT_EQ(log->Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Analytics file " + data / Analytics::FILE_NAME)) << "names the file";
}

// Nothing reads the far end of a pipe in the data folder: the game must not wait on it for ever.
TEST_F(AnalyticsTest, APipeOrAFolderInPlaceOfTheFileIsToldOnceAndTheGameGoesOn) {
    const std::string path = data / Analytics::FILE_NAME;
    for (const char* kind : {"pipe", "folder"}) {
        SCOPED_TRACE(kind);
        std::filesystem::remove_all(path);
        if (std::string(kind) == "pipe")
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else
            std::filesystem::create_directory(path);
        log->Clear();
        // Opening a pipe for writing can block until a reader comes, so the events go out on a
        // thread of their own and the test can give up after 5 s.
        auto events = std::async(std::launch::async, [] {
            for (int i = 0; i < 3; ++i) Analytics::LogEvent("ShowInterstitial");
        });
        if (events.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the first event waits on the pipe for ever";
            // A non-blocking reader opens at once and releases the writer. Without it the wait
            // below would hang, and so would the future's destructor, which waits for the task.
            int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);  // lets the writer go
            events.wait();
            ::close(fd);
        }
        EXPECT_EQ(log->Count(LogLevel::Warning), 1u) << "one line, not one per event";
        EXPECT_TRUE(log->Contains(LogLevel::Warning, "Analytics file " + path + ": is a " +
                                                         (std::string(kind) == "pipe" ? "named pipe" : "folder")));
    }
    // The earlier failure must not switch writing off for good: with the path free again, the next
    // event creates the file.
    std::filesystem::remove_all(path);
    Analytics::LogEvent("ShowInterstitial");
    EXPECT_EQ(Lines().size(), 1u) << "a file again: events are written again";
}

TEST_F(AnalyticsTest, SwitchedOffNothingIsWrittenAndTheCheckSaysSo) {
    Analytics::UseDesktopBackend(data.Path(), false);
    AddAnalytic();
    EnterStage("Lava");
    StepSeconds(1);
    Leave();
    Analytics::LogEvent("ShowInterstitial");
    // The check's message is logged from its result, so the worker has to finish before the log is
    // searched.
    Analytics::JoinWorkers();
    EXPECT_TRUE(data.Files().empty());
    // Switched off on purpose: said once, but not as a fault.
    EXPECT_TRUE(log->Contains(LogLevel::Info, "dependencies: UnavailableDisabled"));
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);

    Analytics::UseDesktopBackend(data.Path(), true);
    Analytics::LogEvent("ShowInterstitial");
    EXPECT_EQ(data.Files(), std::vector<std::string>{"analytics.jsonl"});
}

// The whole list of what the game sends: a stage's time and a closed interstitial, nothing else, and
// nothing that tells one player or device from another.
TEST_F(AnalyticsTest, TheFileHoldsExactlyTheGamesEventsAndNoIdentifier) {
    Analytics::SetBackend(std::make_unique<JsonLinesAnalytics>(data / Analytics::FILE_NAME));  // the real clock
    AdMediation::SetFactory([](const std::string& id) { return std::make_unique<HouseAdManager>(id); });
    Node* services = Node::Create("Services");
    // Ads keeps its node across scene loads, and the Analytic beside it stays with it, so the
    // stage's session can find it.
    services->AddComponent<Ads>();
    services->AddComponent<Analytic>();
    Step();
    EnterStage("NewYork");
    // One second past the 60 s gate, so the request below is let through.
    StepSeconds(61);
    Ads::ShowIntestitial();
    Step(2);
    auto* house = static_cast<HouseAdManager*>(AdMediation::Current());
    ASSERT_NE(house->InterstitialNode(), nullptr);
    StepSeconds(HouseAdManager::CLOSE_DELAY);
    house->InterstitialNode()->GetComponent<HouseInterstitial>()->Close();
    Step(2);
    Leave();

    // The interstitial comes first because it is written when the ad closes, the session only when
    // the stage is left.
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "ShowInterstitial");
    EXPECT_EQ(lines[0]["parameters"], Json::object());
    EXPECT_EQ(lines[1]["name"], "NewYorkTimeSession");
    EXPECT_EQ(lines[1]["parameters"].size(), 1u);
    EXPECT_TRUE(lines[1]["parameters"].contains("sec"));
    for (const Json& e : lines) {
        std::vector<std::string> keys;
        for (auto& [k, v] : e.items()) keys.push_back(k);
        // The whole key list is compared, so a field added to any event fails here.
        EXPECT_EQ(keys, (std::vector<std::string>{"name", "parameters", "time"}));
        std::string time = e["time"];
        EXPECT_EQ(time.size(), 20u) << time;  // 2026-12-25T05:52:02Z
    }
    // Searches the raw text, names and values included, for these letters anywhere. A new event or
    // parameter with "video" in its name would fail on "id" though it identifies nobody.
    std::string text = data.Read(Analytics::FILE_NAME);
    for (const char* id : {"id", "device", "user", "install", "mac", "uuid"})
        EXPECT_EQ(text.find(id), std::string::npos) << id;
}

}  // namespace
}  // namespace bs::test
