#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
    // Runs the backend's dependency check on a worker thread and calls done there.
    static void CheckAndFixDependenciesAsync(Completion done);
    // Waits for every dependency check still running (tests, shutdown).
    static void JoinWorkers();

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameter, double value);

    static constexpr const char* FILE_NAME = "analytics.jsonl";
};

// Appends one JSON object per line: {"name": ..., "parameters": {...}, "time": "2026-12-25T05:52:02Z"}.
// Each line goes out in a single append, so a crash leaves at most a last line without its newline,
// which a reader skips.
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

private:
    void Append(std::string_view name, std::string_view parameter, const double* value);
    std::string _path;
    Clock _clock;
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
