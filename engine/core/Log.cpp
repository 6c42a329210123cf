/*
 * Turns each message into an entry, prints it to stderr when that is enabled, then hands it to the
 * registered sinks. One process-wide state holds the sinks and the stderr switch, and its lock is
 * held through the whole delivery. LogCapture is itself a sink: it registers on construction,
 * gathers entries in memory, and on destruction unregisters and puts the stderr switch back.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "engine/core/Object.h"

namespace bs {
namespace {

// The mutex is recursive because Write calls sinks while holding it: a sink that logs or removes
// itself locks it again on the same thread.
struct LogState {
    // Asset loaders may log from the loading thread: one writer at a time.
    std::recursive_mutex mutex;
    // Ids only grow and the map is ordered by id, so sinks run in the order they were added.
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool toStderr = true;
};

LogState& State() {
    // Built on first use, so logging from another file's static initialiser works.
    static LogState s;
    return s;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    LogEntry entry{level, std::string(message), context ? context->Name() : std::string()};
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.toStderr) {
        if (entry.context.empty())
            std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.message.c_str());
        else
            std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), entry.message.c_str(), entry.context.c_str());
    }
    // Copy: a sink may remove itself.
    auto sinks = s.sinks;
    // A sink removed by an earlier one during this loop still receives this entry.
    for (auto& [id, sink] : sinks) sink(entry);
}

void Log::Info(std::string_view m, const Object* c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, const Object* c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, const Object* c) { Write(LogLevel::Error, m, c); }
void Log::Exception(const std::exception& e, const Object* c) { Write(LogLevel::Exception, e.what(), c); }

void Log::Thrown(std::string_view source, const Object* context) {
    try {
        // Rethrows the exception being handled so its type can be sorted out here; with none in
        // flight this ends the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        Exception(e, context);
    } catch (...) {
        Error(std::string(source) + " threw a non-standard exception", context);
    }
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}
void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().toStderr = enabled;
}

LogCapture::LogCapture(bool echo) : _previousStderr(State().toStderr) {
    // Entries from another thread arrive under the log's lock.
    _sink = Log::AddSink([this](const LogEntry& e) { _entries.push_back(e); });
    if (!echo) Log::SetStderrEnabled(false);
}

// The sink captured this object's address. Removing it waits for the log's lock, so no write on
// another thread is still appending when the entries are destroyed.
LogCapture::~LogCapture() {
    Log::RemoveSink(_sink);
    Log::SetStderrEnabled(_previousStderr);
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (auto& e : _entries) n += e.level == level;
    return n;
}

// Case-sensitive; an empty text matches as soon as there is one entry.
bool LogCapture::Contains(std::string_view text) const {
    for (auto& e : _entries)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (auto& e : _entries)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace bs
