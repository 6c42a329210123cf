#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace bs {

// Timed pointer actions for scripted (and headless) runs. Positions are window pixels from the
// top-left; the player converts them to the engine's bottom-left screen space.
struct ScriptAction {
    enum class Kind { Press, Move, Release, Wait, Screenshot, Dump };
    Kind kind;
    Vector2 position{};
    double seconds = 0;
    std::string file;
    int line = 0;
};

// Parses a script; a bad line gives nullopt and an error naming the line.
std::optional<std::vector<ScriptAction>> ParseScript(const std::string& text, std::string& error);

// Plays a script frame by frame.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptAction> actions) : _actions(std::move(actions)) {}

    struct Frame {
        bool held = false;
        Vector2 position{};  // window pixels, top-left origin
        std::vector<std::string> screenshots;
        std::vector<std::string> dumps;
    };
    // Advances by dt seconds and says what the pointer does in this frame.
    Frame Advance(double dt);
    bool Finished() const { return _index >= _actions.size(); }

private:
    std::vector<ScriptAction> _actions;
    size_t _index = 0;
    double _elapsed = 0;  // time spent in the current action
    bool _held = false;
    Vector2 _position{};
    Vector2 _moveFrom{};
};

}  // namespace bs
