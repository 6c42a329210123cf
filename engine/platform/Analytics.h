#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"

namespace bs {

// Outcome of the analytics client's dependency check.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,  // switched off by the settings or the command line
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

// Where analytics events go. Events arrive on the main thread; CheckDependencies runs on a worker.
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual std::string ProductName() const = 0;
    virtual DependencyStatus CheckDependencies() = 0;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::string_view parameter, double value) = 0;
};

// The analytics client of the run: one backend, chosen at start (Analytics::UseBackendFor), the
// desktop one appending JSON lines to a file in the data folder. It never sends anything off the
// machine and records no device or player identifier.
class Analytics {
public:
    // The backend's default instance; the game keeps it once the dependency check said Available.
    static AnalyticsBackend& DefaultInstance();
    static void SetBackend(std::unique_ptr<AnalyticsBackend> backend);
    // The desktop backend writing to dataFolder + "/analytics.jsonl", or, with enabled false, one that
    // drops every event and reports UnavailableDisabled.
    static void UseDesktopBackend(const std::string& dataFolder, bool enabled);

    using Completion = std::function<void(DependencyStatus)>;
    // The backend is checked once: the first call runs the check on a worker thread and calls done there
    // (as it does for calls made while it runs); once the outcome is known, done is called at once, on the
    // caller's thread. A finished worker is joined by the next call into Analytics.
    static void CheckAndFixDependenciesAsync(Completion done);
    // Waits for the dependency check still running (tests, shutdown).
    static void JoinWorkers();
    // Check threads started and not yet joined (0 or 1), a finished one joined first.
    static int UnjoinedWorkers();

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameter, double value);

    static constexpr const char* FILE_NAME = "analytics.jsonl";
};

// Appends one JSON object per line: {"name": ..., "parameters": {...}, "time": "2026-12-25T05:52:02Z"}.
// Each line goes out in a single append, so a crash leaves at most a last line without its newline,
// which the next append ends and a reader skips. A file that cannot take the event (a folder or a pipe in
// its place, a full disk, MAX_FILE_BYTES reached) is reported once, naming it, and the game goes on.
class JsonLinesAnalytics : public AnalyticsBackend {
public:
    using Clock = std::function<std::string()>;  // the "time" text; UTC ISO 8601 by default
    explicit JsonLinesAnalytics(std::string path, Clock clock = {});
    std::string ProductName() const override { return "Bandstage Local Analytics"; }
    DependencyStatus CheckDependencies() override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::string_view parameter, double value) override;
    const std::string& Path() const { return _path; }

    static std::string UtcNow();
    // The events of a file, in order: a line that is not a JSON object with a "name" (cut short, damaged)
    // is skipped and counted in *skipped; the lines around it are kept. Nothing for an unreadable file.
    static std::vector<Json> ReadEvents(const std::string& path, size_t* skipped = nullptr);

    // Years of play; a file beyond it is kept as it is and takes no more events.
    static constexpr size_t MAX_FILE_BYTES = size_t(8) << 20;

private:
    void Append(std::string_view name, std::string_view parameter, const double* value);
    std::string _path;
    Clock _clock;
    std::string _lastFault;  // the fault last told, while appends keep failing
};

// Analytics switched off: nothing is written, the check reports UnavailableDisabled.
class DisabledAnalytics : public AnalyticsBackend {
public:
    std::string ProductName() const override { return "Bandstage Local Analytics"; }
    DependencyStatus CheckDependencies() override { return DependencyStatus::UnavailableDisabled; }
    void LogEvent(std::string_view) override {}
    void LogEvent(std::string_view, std::string_view, double) override {}
};

}  // namespace bs
