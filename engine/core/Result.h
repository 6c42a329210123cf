#pragma once
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace bs {

// What went wrong when something was loaded or parsed, in the terms a caller branches on.
enum class ErrorKind {
    Io,           // the bytes could not be had: a missing file, a folder, no permission, a read that failed
    Format,       // the bytes are not what they claim: truncated, corrupt, malformed, out of range
    Unsupported,  // well-formed, but an encoding or a feature the game does not read
    Internal,     // our own fault: a broken invariant, an exhausted resource
};

const char* ErrorKindName(ErrorKind kind);

// One error of everything that loads or parses. `message` is the whole text a log line or a dialog shows
// (usually "<source>: <reason>"); `source` names the file or input, `location` the place inside it (a
// JSON pointer, a line, a byte offset) when the loader knows one, `reason` the cause alone (for an I/O
// error the system's words, "No such file or directory"), so a loader that wraps another can word its
// own message. Any of the last three may be empty.
struct Error {
    ErrorKind kind = ErrorKind::Internal;
    std::string message;
    std::string source;
    std::string location;
    std::string reason;

    // "<source>: <reason>", or the reason alone when there is no source.
    static Error In(ErrorKind kind, const std::string& source, const std::string& reason, std::string location = {}) {
        return {kind, source.empty() ? reason : source + ": " + reason, source, std::move(location), reason};
    }
};

// A value or the Error that stopped it, in the shape of C++23's std::expected<T, Error>: value(),
// error(), has_value(), operator bool, * and ->, and_then. It is our own so that every toolchain the game
// builds with has it (the browser build's standard library has no <expected>). A value and an Error
// both convert implicitly, so a loader returns either as it is.
template <class T>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<T, Error>, "a Result holds a value or an Error, not an Error as the value");

public:
    using value_type = T;
    using error_type = Error;

    Result(T value) : _v(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : _v(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return _v.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Only when has_value(); value() on an error is a caller's bug (std::get throws).
    T& value() & { return std::get<0>(_v); }
    const T& value() const& { return std::get<0>(_v); }
    T&& value() && { return std::get<0>(std::move(_v)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only when !has_value().
    const Error& error() const& { return std::get<1>(_v); }
    Error&& error() && { return std::get<1>(std::move(_v)); }

    template <class U>
    T value_or(U&& fallback) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    // f(value) -> Result<U>; an error passes through untouched.
    template <class F>
    auto and_then(F&& f) const& -> std::invoke_result_t<F, const T&> {
        if (has_value()) return std::forward<F>(f)(value());
        return error();
    }
    template <class F>
    auto and_then(F&& f) && -> std::invoke_result_t<F, T&&> {
        if (has_value()) return std::forward<F>(f)(std::move(*this).value());
        return std::move(*this).error();
    }

private:
    std::variant<T, Error> _v;
};

// For loaders and writers that give nothing back but success.
struct Done {};

// For programs that stop on the first error (the asset generators): the value, or std::runtime_error
// with the error's message.
template <class T>
T OrThrow(Result<T>&& result) {
    if (!result) throw std::runtime_error(result.error().message);
    return std::move(result).value();
}

}  // namespace bs
