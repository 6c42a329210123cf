/*
 * Turns script text into a flat list of actions and plays that list against the frame clock.
 * ParseScript checks every line before anything runs; ScriptPlayer::Advance then walks _index
 * through the list, spending each frame's dt as a budget. A place or tap is worked out only when
 * reached: ExpandPlace asks the planner and inserts plain presses, moves and releases right behind
 * it, which Advance plays like the others. _elapsed serves both the current timed action and the
 * wait for the planner, so it must be back at 0 whenever _index moves on.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <sstream>

namespace bs {

namespace {

// What a script line quotes back goes to a terminal: bytes that are not printable ASCII are shown as
// \xNN instead of being echoed raw.
std::string Printable(const std::string& text) {
    static const char* HEX = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps bytes from 0x80 up from turning negative, which would index HEX out
    // of range. Byte 0xc3 gives digits 12 and 3, shown as \xc3.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

}  // namespace

// The first bad line ends the parse and the actions before it are dropped, so a script is either
// accepted whole or not played.
Result<std::vector<ScriptAction>> ParseScript(const std::string& text) {
    std::vector<ScriptAction> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t hash = line.find('#');
        // The cut is made at the first # wherever it stands, so a file name or node path cannot
        // contain one.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string verb;
        // Blank and comment-only lines are skipped after they were counted, so reported numbers
        // match the script's own lines.
        if (!(words >> verb)) continue;
        ScriptAction a{};
        a.line = number;
        auto fail = [&](const std::string& why, ErrorKind kind = ErrorKind::Format) {
            const std::string reason = Printable(why);
            return Error{kind, "script line " + std::to_string(number) + ": " + reason, "script",
                         "line " + std::to_string(number), reason};
        };
        // Positions are kept as floats: a number beyond float's range would turn infinite there.
        auto finite = [](double v) { return std::isfinite(v) && std::fabs(v) <= 1e9; };
        if (verb == "press" || verb == "move") {
            double x, y;
            if (!(words >> x >> y) || !finite(x) || !finite(y)) return fail(verb + " needs X Y");
            a.kind = verb == "press" ? ScriptAction::Kind::Press : ScriptAction::Kind::Move;
            a.position = {float(x), float(y)};
            if (verb == "move") {
                // Read as a word so that a missing duration (0, a jump) differs from a malformed
                // one: for 0.5s, from_chars stops at the s, end falls short of the word's end and
                // the line fails.
                std::string duration;
                if (words >> duration) {
                    double s = 0;
                    auto [end, ec] = std::from_chars(duration.data(), duration.data() + duration.size(), s);
                    if (ec != std::errc() || end != duration.data() + duration.size() || !finite(s) || s < 0)
                        return fail("move duration must be 0 or more seconds, not '" + duration + "'");
                    a.seconds = s;
                }
            }
        } else if (verb == "release") {
            a.kind = ScriptAction::Kind::Release;
        } else if (verb == "wait") {
            double s;
            if (!(words >> s) || !finite(s) || s < 0) return fail("wait needs a number of seconds");
            a.kind = ScriptAction::Kind::Wait;
            a.seconds = s;
        } else if (verb == "place") {
            // Read as a double so that 2.5 is refused by the floor test; an int read would take
            // the 2 and leave .5 to pass as the musician's name.
            double spot;
            // The range first: a number too large for an int must not reach the cast.
            if (!(words >> spot) || !(spot >= 0 && spot <= 1000) || spot != std::floor(spot))
                return fail("place needs a spot number, then optionally a musician's name");
            a.kind = ScriptAction::Kind::Place;
            a.spot = int(spot);
            // The name is optional: when it is missing, file stays empty and the check for extra
            // words finds nothing.
            words >> a.file;
        } else if (verb == "tap") {
            if (!(words >> a.file)) return fail("tap needs a node's path");
            a.kind = ScriptAction::Kind::Tap;
        } else if (verb == "screenshot" || verb == "dump") {
            if (!(words >> a.file)) return fail(verb + " needs a file name");
            a.kind = verb == "screenshot" ? ScriptAction::Kind::Screenshot : ScriptAction::Kind::Dump;
        } else {
            return fail("unknown action '" + verb + "'", ErrorKind::Unsupported);
        }
        std::string extra;
        // Words are split at white space, so a file name with a space in it ends up here as an
        // error.
        if (words >> extra) return fail("unexpected '" + extra + "'");
        out.push_back(std::move(a));
    }
    return out;
}

// Returns false only while the line keeps waiting, with _index unmoved so that the next frame asks
// again. True means the line is done with, either replaced by its steps or reported as an error.
bool ScriptPlayer::ExpandPlace(const ScriptAction& place, double budget, Frame& frame) {
    const std::string where = "script line " + std::to_string(place.line) + ": ";
    PlannedDrag drag = _planner ? _planner(place) : PlannedDrag{{}, {}, "no stage to place musicians on"};
    if (drag.notYet) {
        // With whole frames of 1/60 s, 899 waits bring _elapsed to about 14.983 s; the next ask
        // would reach 15 and gives up. The 1e-9 absorbs the rounding of the summed frames.
        if (_elapsed + budget < PLACE_WAIT_SECONDS - 1e-9) {
            _elapsed += budget;
            return false;
        }
        std::ostringstream seconds;
        seconds << PLACE_WAIT_SECONDS;
        drag.error = std::string(place.kind == ScriptAction::Kind::Tap ? "tap" : "place") + ": gave up after " + seconds.str() + " s of game time: " + drag.error;
    }
    _elapsed = 0;
    // Steps past the place or tap itself, so that the insertion below lands between it and the
    // script's next line.
    ++_index;
    if (!drag.error.empty()) {
        // A failed line is only reported; the script goes on with the next one.
        frame.errors.push_back(where + drag.error);
        return true;
    }
    auto step = [&](ScriptAction::Kind kind, Vector2 at, double seconds) {
        ScriptAction a{};
        a.kind = kind;
        a.position = at;
        a.seconds = seconds;
        // The steps carry the line they came from, so CurrentLine still names it during the drag.
        a.line = place.line;
        return a;
    };
    using K = ScriptAction::Kind;
    // Window y grows downwards, so lifting subtracts: from y 650 the musician is raised to 450.
    Vector2 lifted{drag.from.x, drag.from.y - PLACE_LIFT_PIXELS};
    std::vector<ScriptAction> steps =
        place.kind == K::Tap ? std::vector<ScriptAction>{step(K::Press, drag.from, 0), step(K::Release, {}, 0)}
                             : std::vector<ScriptAction>{step(K::Press, drag.from, 0),
                                                         step(K::Move, lifted, PLACE_LIFT_SECONDS),
                                                         step(K::Move, drag.to, PLACE_CARRY_SECONDS),
                                                         step(K::Release, {}, 0), step(K::Wait, {}, PLACE_REST_SECONDS)};
    if (drag.landed) {
        ScriptAction check = step(K::Check, {}, 0);
        // The closure owns landed and where, because it runs frames later, when this call's locals
        // are gone.
        check.check = [landed = std::move(drag.landed), where] {
            std::string why = landed();
            return why.empty() ? why : where + why;
        };
        steps.push_back(std::move(check));
    }
    // Inserting can move the whole vector, so references into _actions do not survive this call.
    _actions.insert(_actions.begin() + std::ptrdiff_t(_index), std::make_move_iterator(steps.begin()),
                    std::make_move_iterator(steps.end()));
    return true;
}

ScriptPlayer::Frame ScriptPlayer::Advance(double dt) {
    Frame f;
    double budget = dt;
    // Instant actions run until one needs time; a press holds for at least one frame.
    while (_index < _actions.size()) {
        ScriptAction& a = _actions[_index];
        const bool pointerChange = a.kind == ScriptAction::Kind::Press || a.kind == ScriptAction::Kind::Release ||
                                   a.kind == ScriptAction::Kind::Place || a.kind == ScriptAction::Kind::Tap;
        if (pointerChange && (!f.screenshots.empty() || !f.dumps.empty())) break;  // after the captures
        if (a.kind == ScriptAction::Kind::Place || a.kind == ScriptAction::Kind::Tap) {
            // A copy, because ExpandPlace inserts into _actions and would leave the reference a
            // dangling.
            ScriptAction place = a;
            if (!ExpandPlace(place, budget, f)) break;  // waiting for the stage to take a drag
            continue;
        }
        if (a.kind == ScriptAction::Kind::Check) {
            std::string why = a.check ? a.check() : std::string();
            if (!why.empty()) f.errors.push_back(why);
            ++_index;
            continue;
        }
        if (a.kind == ScriptAction::Kind::Press) {
            _position = a.position;
            _held = true;
            ++_index;
            break;  // the press is seen in this frame before anything else happens
        }
        if (a.kind == ScriptAction::Kind::Release) {
            _held = false;
            ++_index;
            break;  // likewise the release
        }
        if (a.kind == ScriptAction::Kind::Screenshot) {
            f.screenshots.push_back(a.file);
            ++_index;
            continue;
        }
        if (a.kind == ScriptAction::Kind::Dump) {
            f.dumps.push_back(a.file);
            ++_index;
            continue;
        }
        // The start of a glide is taken once, before any time is spent on it; later frames
        // interpolate from this fixed point.
        if (_elapsed == 0 && a.kind == ScriptAction::Kind::Move) _moveFrom = _position;
        double remaining = a.seconds - _elapsed;
        // A move without duration jumps and ends the frame, so the new position is seen before the
        // next action. It also keeps a zero out of the division below.
        if (a.kind == ScriptAction::Kind::Move && a.seconds <= 0) {
            _position = a.position;
            ++_index;
            _elapsed = 0;
            break;
        }
        if (budget < remaining - 1e-9) {
            _elapsed += budget;
            if (a.kind == ScriptAction::Kind::Move) {
                // Three frames of 1/60 s into a 0.25 s move, this is 0.05 / 0.25 = 0.2 of the way.
                float t = float(_elapsed / a.seconds);
                _position = Vector2::Lerp(_moveFrom, a.position, t);
            }
            break;
        }
        // What is left goes to the next action: a wait of 0.01 s in a 1/60 s frame leaves about
        // 0.0067 s, so a row of short waits does not drift.
        budget -= std::max(0.0, remaining);
        if (a.kind == ScriptAction::Kind::Move) _position = a.position;
        ++_index;
        _elapsed = 0;
        // The end point gets a frame of its own, so a release that follows happens there; the rest
        // of the budget is dropped.
        if (a.kind == ScriptAction::Kind::Move) break;
    }
    // The pointer state outlives the action that set it, so frames spent waiting, and those after
    // the script's end, repeat it.
    f.held = _held;
    f.position = _position;
    return f;
}

}  // namespace bs
