#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Vector2.h"

namespace bs {

// Timed pointer actions for scripted (and headless) runs. Positions are window pixels from the
// top-left; the player converts them to the engine's bottom-left screen space.
// `place SPOT [MUSICIAN]` is a drag worked out when its line is reached: from where that musician
// (or, without a name, the right-most unlocked one in view) stands in the carousel onto spot SPOT.
// `tap NODE` presses and releases on the middle of the node at that path ("Canvas/Record"), once it shows.
struct ScriptAction {
    // Check is no script line: a `place` ends with one, asking whether the musician ended on its spot.
    enum class Kind { Press, Move, Release, Wait, Screenshot, Dump, Place, Check, Tap };
    Kind kind;
    Vector2 position{};
    double seconds = 0;
    std::string file;  // screenshot and dump: the file; place: the musician's name (may be empty); tap: the node
    int spot = 0;      // place: the spot's number
    int line = 0;
    std::function<std::string()> check = {};  // Check: "" when the drag did what it should, else why not
};

// A drag in window pixels, or an error saying why a `place` line cannot be played. `notYet`: the stage
// takes no drag at the moment (the carousel's entrance, a mini-game open), `error` says what it waits
// for; the line asks again next frame. `landed`, when set, tells after the drag whether the musician
// stands on its spot ("" when it does, else why not).
struct PlannedDrag {
    Vector2 from{}, to{};
    std::string error;
    bool notYet = false;
    std::function<std::string()> landed = {};
};
using DragPlanner = std::function<PlannedDrag(const ScriptAction& place)>;

// Parses a script. A bad line is an Error naming it ("script line 3: ..."), its location "line 3":
// ErrorKind::Unsupported for an action the player does not know, Format for a malformed line.
Result<std::vector<ScriptAction>> ParseScript(const std::string& text);

// Plays a script frame by frame.
class ScriptPlayer {
public:
    // How long a planned drag takes: a lift, a carry and a short rest while the row closes its gap.
    static constexpr double PLACE_LIFT_SECONDS = 0.25;
    static constexpr double PLACE_CARRY_SECONDS = 0.25;
    static constexpr double PLACE_REST_SECONDS = 0.5;
    static constexpr float PLACE_LIFT_PIXELS = 200;
    // How long a `place` line waits, in game time, for the stage to take a drag before it gives up:
    // the carousel's entrance, the row closing a gap and a named musician drifting into view all fit.
    static constexpr double PLACE_WAIT_SECONDS = 15;

    explicit ScriptPlayer(std::vector<ScriptAction> actions, DragPlanner planner = {})
        : _actions(std::move(actions)), _planner(std::move(planner)) {}

    struct Frame {
        bool held = false;
        Vector2 position{};  // window pixels, top-left origin
        // Captures taken once this frame has run. A press or release that follows a capture line
        // waits for the next frame, so that every capture shows the state at its own line.
        std::vector<std::string> screenshots;
        std::vector<std::string> dumps;
        std::vector<std::string> errors;  // `place` lines that could not be played
    };
    // Advances by dt seconds and says what the pointer does in this frame.
    Frame Advance(double dt);
    bool Finished() const { return _index >= _actions.size(); }
    // The script line the player is at (0 once finished).
    int CurrentLine() const { return Finished() ? 0 : _actions[_index].line; }

private:
    // False while the stage takes no drag yet (the frame's time then goes to waiting).
    bool ExpandPlace(const ScriptAction& place, double budget, Frame& frame);

    std::vector<ScriptAction> _actions;
    DragPlanner _planner;
    size_t _index = 0;
    double _elapsed = 0;  // time spent in the current action
    bool _held = false;
    Vector2 _position{};
    Vector2 _moveFrom{};
};

}  // namespace bs
