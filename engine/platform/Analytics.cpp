#include "engine/platform/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/AppendFile.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Json.h"

namespace bs {

namespace {

// One dependency check per backend: the first caller starts it on a worker, callers while it runs wait
// for its outcome, later ones get the outcome at once. Scenes start an Analytic each, so a thread per
// caller would pile up one finished, unjoined thread (and its stack) per scene start.
struct AnalyticsState {
    std::mutex mutex;
    std::shared_ptr<AnalyticsBackend> backend = std::make_shared<DisabledAnalytics>();
    std::thread worker;
    std::atomic<bool> workerDone{false};
    std::optional<DependencyStatus> status;  // the current backend's outcome, once known
    std::vector<Analytics::Completion> waiting;
    ~AnalyticsState() {
        if (worker.joinable()) worker.join();
    }
};

AnalyticsState& State() {
    static AnalyticsState s;
    return s;
}

// Returns a copy of the pointer, so a caller's backend stays alive through its call even if
// SetBackend replaces it meanwhile.
std::shared_ptr<AnalyticsBackend> Backend() {
    std::lock_guard lock(State().mutex);
    return State().backend;
}

// Joins a worker that has finished (at once: it only has to return); with the mutex held.
void ReapFinishedWorker(AnalyticsState& s) {
    if (s.worker.joinable() && s.workerDone.load()) s.worker.join();
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

AnalyticsBackend& Analytics::DefaultInstance() {
    // The backend lives until it is replaced; the game replaces it only at start and in tests.
    return *Backend();
}

void Analytics::SetBackend(std::unique_ptr<AnalyticsBackend> backend) {
    JoinWorkers();
    std::lock_guard lock(State().mutex);
    State().backend =
        backend ? std::shared_ptr<AnalyticsBackend>(std::move(backend)) : std::make_shared<DisabledAnalytics>();
    State().status.reset();  // a new backend is checked anew
}

void Analytics::UseDesktopBackend(const std::string& dataFolder, bool enabled) {
    if (enabled && !dataFolder.empty())
        SetBackend(std::make_unique<JsonLinesAnalytics>(dataFolder + "/" + FILE_NAME));
    else
        SetBackend(std::make_unique<DisabledAnalytics>());
}

void Analytics::CheckAndFixDependenciesAsync(Completion done) {
#ifdef __EMSCRIPTEN__
    // A page has no worker threads: the check runs now (it only looks at the backend's settings).
    std::shared_ptr<AnalyticsBackend> backend = Backend();
    DependencyStatus status = backend->CheckDependencies();
    if (done) done(status);
#else
    AnalyticsState& s = State();
    std::optional<DependencyStatus> known;
    {
        std::lock_guard lock(s.mutex);
        ReapFinishedWorker(s);
        if (s.status) {
            known = s.status;
        } else {
            s.waiting.push_back(std::move(done));
            if (s.worker.joinable()) return;  // under way: this caller hears its outcome
            s.workerDone = false;
            s.worker = std::thread([backend = s.backend] {
                AnalyticsState& st = State();
                DependencyStatus status = backend->CheckDependencies();
                std::vector<Completion> callers;
                {
                    std::lock_guard lock(st.mutex);
                    if (st.backend == backend) st.status = status;
                    callers.swap(st.waiting);
                }
                for (auto& c : callers)
                    if (c) c(status);
                st.workerDone = true;
            });
            return;
        }
    }
    // Known already: no thread. The completion only stores the instance or writes the log.
    if (done) done(*known);
#endif
}

void Analytics::JoinWorkers() {
    std::thread worker;
    {
        std::lock_guard lock(State().mutex);
        worker.swap(State().worker);
    }
    if (worker.joinable()) worker.join();
}

int Analytics::UnjoinedWorkers() {
    std::lock_guard lock(State().mutex);
    ReapFinishedWorker(State());
    return State().worker.joinable() ? 1 : 0;
}

namespace {
// The backend for an event; a check that has finished meanwhile is joined on the way.
std::shared_ptr<AnalyticsBackend> BackendForEvent() {
    std::lock_guard lock(State().mutex);
    ReapFinishedWorker(State());
    return State().backend;
}
}  // namespace

void Analytics::LogEvent(std::string_view name) { BackendForEvent()->LogEvent(name); }
void Analytics::LogEvent(std::string_view name, std::string_view parameter, double value) {
    BackendForEvent()->LogEvent(name, parameter, value);
}

// An empty clock falls back to UtcNow; passing one lets the caller control the time written in
// each line.
JsonLinesAnalytics::JsonLinesAnalytics(std::string path, Clock clock)
    : _path(std::move(path)), _clock(clock ? std::move(clock) : Clock(&JsonLinesAnalytics::UtcNow)) {}

std::string JsonLinesAnalytics::UtcNow() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The formatted time takes 20 characters and a terminator, so it fits the buffer.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

DependencyStatus JsonLinesAnalytics::CheckDependencies() {
    // The error_code overload reports failure as false instead of throwing. A path with no folder
    // part has an empty parent, which is not a directory, so it counts as missing.
    std::error_code ec;
    auto folder = std::filesystem::path(_path).parent_path();
    return std::filesystem::is_directory(folder, ec) ? DependencyStatus::Available
                                                     : DependencyStatus::UnavailableMissing;
}

void JsonLinesAnalytics::LogEvent(std::string_view name) { Append(name, {}, nullptr); }
void JsonLinesAnalytics::LogEvent(std::string_view name, std::string_view parameter, double value) {
    Append(name, parameter, &value);
}

void JsonLinesAnalytics::Append(std::string_view name, std::string_view parameter, const double* value) {
    Json line = Json::object();
    line["name"] = std::string(name);
    line["parameters"] = Json::object();
    if (value) line["parameters"][std::string(parameter)] = *value;
    line["time"] = _clock();
    std::string text = line.dump() + "\n";
    bool ended = false;
    Result<Done> appended = AppendLines(_path, text, MAX_FILE_BYTES, &ended);
    if (ended)
        Log::Warning("Analytics file " + _path +
                     ": its last line was cut short (a run ended mid-write); it is ended there and skipped by readers");
    // One line per fault, not one per event: the same fault again is not told until an event is written.
    if (appended) {
        _lastFault.clear();
    } else if (appended.error().message != _lastFault) {
        _lastFault = appended.error().message;
        Log::Warning("Analytics file " + _lastFault + "; events are not recorded");
    }
}

std::vector<Json> JsonLinesAnalytics::ReadEvents(const std::string& path, size_t* skipped) {
    std::vector<Json> events;
    size_t broken = 0;
    Result<std::string> text = ReadWholeFile(path, MAX_FILE_BYTES + 64 * 1024);
    if (text) {
        std::string_view rest = *text;
        while (!rest.empty()) {
            size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            if (line.empty()) continue;
            Json e;
            std::string error;
            if (ParseJson(line, e, error) && e.is_object() && e.contains("name") && e["name"].is_string())
                events.push_back(std::move(e));
            else
                ++broken;
        }
    }
    if (skipped) *skipped = broken;
    return events;
}

}  // namespace bs
