/*
 * Runs an endless chain of rounds: each punches the scale of the listed nodes, and the end of the
 * first node's tween begins the next.
 */
#include "game/scenes/PulseElement.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/Tween.h"

namespace bs {

namespace {
// Equal on all three axes, so a node keeps its proportions.
const Vector3 PUNCH{PulseElement::PULSE_SIZE, PulseElement::PULSE_SIZE, PulseElement::PULSE_SIZE};
}

void PulseElement::Start() { Pulse(); }

void PulseElement::Pulse() {
    if (objs.empty() || !objs[0]) return;
    // The first element's pulse starts the next one; once it is gone the pulsing stops.
    Tweens::PunchLocalScale(objs[0].Get(), PUNCH, PULSE_DURATION, 0, 1).OnComplete([this] { Pulse(); });
    // These tweens carry no callback; if they did, each would start a round of its own and the
    // rounds would multiply.
    for (size_t i = 1; i < objs.size(); ++i)
        if (objs[i]) Tweens::PunchLocalScale(objs[i].Get(), PUNCH, PULSE_DURATION, 0, 1);
}

void PulseElement::CheckSceneData(std::vector<std::string>& problems) const {
    if (objs.empty()) problems.push_back("PulseElement: objs needs at least one element");
}

void PulseElement::Describe(ComponentTypeBuilder<PulseElement>& t) { t.Field("objs", &PulseElement::objs); }

}  // namespace bs
