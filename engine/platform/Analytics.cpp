/*
 * Sends analytics events to a replaceable backend, which is either disabled or appends one JSON
 * object per line to a local file. The static calls take a shared pointer to the backend from the
 * mutex-guarded state and then use it without holding the lock. Dependency checks run on worker
 * threads kept in the same state, and these are joined before a backend is replaced and when the
 * state is destroyed.
 */
#include "engine/platform/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Json.h"

namespace bs {

namespace {

struct AnalyticsState {
    std::mutex mutex;
    std::shared_ptr<AnalyticsBackend> backend = std::make_shared<DisabledAnalytics>();
    std::vector<std::thread> workers;
    // Destroying a std::thread that is still joinable ends the program, so leftover workers are
    // joined first.
    ~AnalyticsState() {
        for (auto& t : workers)
            if (t.joinable()) t.join();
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
    // Runs before the lock is taken: JoinWorkers locks the same non-recursive mutex, and running
    // checks finish before the backend changes.
    JoinWorkers();
    std::lock_guard lock(State().mutex);
    // A null backend becomes a disabled one, so the stored pointer is never null and callers need
    // no test.
    State().backend =
        backend ? std::shared_ptr<AnalyticsBackend>(std::move(backend)) : std::make_shared<DisabledAnalytics>();
}

void Analytics::UseDesktopBackend(const std::string& dataFolder, bool enabled) {
    if (enabled && !dataFolder.empty())
        SetBackend(std::make_unique<JsonLinesAnalytics>(dataFolder + "/" + FILE_NAME));
    else
        SetBackend(std::make_unique<DisabledAnalytics>());
}

void Analytics::CheckAndFixDependenciesAsync(Completion done) {
    std::shared_ptr<AnalyticsBackend> backend = Backend();
#ifdef __EMSCRIPTEN__
    // A page has no worker threads: the check runs now (it only looks at the backend's settings).
    DependencyStatus status = backend->CheckDependencies();
    if (done) done(status);
#else
    std::lock_guard lock(State().mutex);
    // The worker holds its own reference to the backend, and done runs on the worker thread, not
    // on the caller's. A finished thread stays in the list until JoinWorkers collects it.
    State().workers.emplace_back([backend, done = std::move(done)] {
        DependencyStatus status = backend->CheckDependencies();
        if (done) done(status);
    });
#endif
}

void Analytics::JoinWorkers() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(State().mutex);
        // The threads are moved out so that joining happens without the lock. A completion that
        // logs an event needs this mutex, and waiting for it while holding the lock would
        // deadlock.
        workers.swap(State().workers);
    }
    for (auto& t : workers)
        if (t.joinable()) t.join();
}

void Analytics::LogEvent(std::string_view name) { Backend()->LogEvent(name); }
void Analytics::LogEvent(std::string_view name, std::string_view parameter, double value) {
    Backend()->LogEvent(name, parameter, value);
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

// value is a pointer so that an event without a parameter (null, giving an empty "parameters"
// object) differs from one whose value is 0. A parameter "score" with value 3 is stored under
// "parameters" with "score" as its key.
void JsonLinesAnalytics::Append(std::string_view name, std::string_view parameter, const double* value) {
    Json line = Json::object();
    line["name"] = std::string(name);
    line["parameters"] = Json::object();
    if (value) line["parameters"][std::string(parameter)] = *value;
    line["time"] = _clock();
    std::string text = line.dump() + "\n";
    // The file is opened for each event and created if absent, but its folder is not. O_APPEND
    // places the write at the current end of the file, even if another writer has added lines
    // since the open.
    int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // A failed open costs only this event: it is logged as a warning and the caller carries on.
    if (fd < 0) {
        Log::Warning("Analytics: cannot open " + _path + ": " + std::strerror(errno));
        return;
    }
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n != ssize_t(text.size())) Log::Warning("Analytics: cannot append to " + _path + ": " + std::strerror(errno));
    ::close(fd);
}

}  // namespace bs
