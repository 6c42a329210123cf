#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bs {

class Object;

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level;
    std::string message;
    std::string context;  // name of the context object, empty without one
};

// The engine log. Messages go to every sink; stderr is the default sink.
class Log {
public:
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Exception(const std::exception& error, const Object* context = nullptr);
    // Call only inside a catch block: logs what is being handled, an exception by its message, any
    // other thrown value as "<source> threw a non-standard exception".
    static void Thrown(std::string_view source, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context);

    using Sink = std::function<void(const LogEntry&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderrEnabled(bool enabled);
    static const char* LevelName(LogLevel level);
};

// Collects log entries while alive (tests); also silences stderr unless asked not to.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    size_t Count(LogLevel level) const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<LogEntry> _entries;
    int _sink;
    bool _previousStderr;
};

}  // namespace bs
