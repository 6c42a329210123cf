#pragma once
#include "app/Script.h"

namespace bs {

class Engine;

// Works out a script's `place` drags from the live stage: where the musician stands in the carousel
// now and where the spot is, both in window pixels (top-left origin). While the stage takes no drag
// (the carousel's entrance, a mini-game open) the plan says so and the line waits; a plan also tells,
// after the drag, whether that musician ended on the spot.
class BandPlacer {
public:
    // Musicians closer than this to the window's left or right edge count as out of view.
    static constexpr float EDGE_MARGIN_PIXELS = 120;

    explicit BandPlacer(Engine& engine) : _engine(engine) {}
    PlannedDrag Plan(const ScriptAction& place) const;
    DragPlanner AsPlanner() const {
        return [this](const ScriptAction& a) { return Plan(a); };
    }

private:
    PlannedDrag PlanTap(const ScriptAction& tap) const;
    Engine& _engine;
};

}  // namespace bs
