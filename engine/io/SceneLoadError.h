#pragma once
#include <stdexcept>
#include <string>

#include "engine/core/Result.h"

namespace bs {

// Why a scene or template file did not load: "<file>: <JSON location>: <reason>", optionally followed
// by where the template was used. Thrown inside the scene compiler only; its edge (detail::LoadSceneFile)
// returns it as an Error of the same text and kind.
class SceneLoadError : public std::runtime_error {
public:
    SceneLoadError(const std::string& file, const std::string& location, const std::string& reason,
                   ErrorKind kind = ErrorKind::Format)
        : std::runtime_error(Format(file, location, reason)), _kind(kind), _file(file), _location(location),
          _reason(reason) {}
    explicit SceneLoadError(const std::string& message, ErrorKind kind = ErrorKind::Format)
        : std::runtime_error(message), _kind(kind) {}

    static std::string Format(const std::string& file, const std::string& location, const std::string& reason) {
        return location.empty() ? file + ": " + reason : file + ": " + location + ": " + reason;
    }

    Error ToError() const { return {_kind, what(), _file, _location, _reason.empty() ? what() : _reason}; }

private:
    ErrorKind _kind;
    std::string _file, _location, _reason;
};

}  // namespace bs
