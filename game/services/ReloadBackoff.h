#pragma once
#include <algorithm>
#include <optional>

namespace bs {

// When to try a failed load again: FIRST seconds after a failure, the wait doubling with each failure in
// a row up to LONGEST, back to FIRST once a load succeeds. Offline, a reload each frame would be sixty
// requests a second for as long as the game runs. Times are the caller's clock, in seconds.
class ReloadBackoff {
public:
    static constexpr double FIRST = 1.0;
    static constexpr double LONGEST = 300.0;

    void Failed(double now) {
        _due = now + _wait;
        _wait = std::min(_wait * 2, LONGEST);
    }
    void Succeeded() {
        _wait = FIRST;
        _due.reset();
    }
    // True once when the reload is due.
    bool Due(double now) {
        if (!_due || now < *_due) return false;
        _due.reset();
        return true;
    }
    bool Waiting() const { return _due.has_value(); }

private:
    double _wait = FIRST;
    std::optional<double> _due;
};

}  // namespace bs
