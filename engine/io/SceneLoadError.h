#pragma once
#include <stdexcept>
#include <string>

namespace bs {

// Why a scene or template file did not load: "<file>: <JSON location>: <reason>", optionally followed
// by where the template was used. Thrown inside the loader and logged once at its edge.
class SceneLoadError : public std::runtime_error {
public:
    SceneLoadError(const std::string& file, const std::string& location, const std::string& reason)
        : std::runtime_error(Format(file, location, reason)) {}
    explicit SceneLoadError(const std::string& message) : std::runtime_error(message) {}

    static std::string Format(const std::string& file, const std::string& location, const std::string& reason) {
        return location.empty() ? file + ": " + reason : file + ": " + location + ": " + reason;
    }
};

}  // namespace bs
