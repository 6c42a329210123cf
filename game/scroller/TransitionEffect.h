#pragma once
#include <optional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"

namespace bs {

class PanelGlider;

// One per-panel effect of a panel scroller: maps a panel's displacement from the viewport centre
// through `function` onto the property named by `label`.
struct TransitionEffect {
    std::string label;
    std::optional<AnimationCurve> function;

    // Editor aids, kept so scene files round-trip; the scroller never reads them.
    float minDisplacement = 0, maxDisplacement = 0, minValue = 0, maxValue = 0;
    float defaultMinValue = 0, defaultMaxValue = 0, defaultMinDisplacement = 0, defaultMaxDisplacement = 0;
    bool showPanel = false, showDisplacement = false, showValue = false;
    std::optional<AnimationCurve> defaultFunction;
    Ref<PanelGlider> panelGlider;

    const std::string& Label() const { return label; }
    // The curve's value at the displacement; 0 without a curve.
    float GetValue(float displacement) const { return function ? function->Evaluate(displacement) : 0.0f; }

    template <class B>
    static void Describe(B& t) {
        t.Field("label", &TransitionEffect::label)
            .Field("function", &TransitionEffect::function)
            .Field("minDisplacement", &TransitionEffect::minDisplacement)
            .Field("maxDisplacement", &TransitionEffect::maxDisplacement)
            .Field("minValue", &TransitionEffect::minValue)
            .Field("maxValue", &TransitionEffect::maxValue)
            .Field("defaultMinValue", &TransitionEffect::defaultMinValue)
            .Field("defaultMaxValue", &TransitionEffect::defaultMaxValue)
            .Field("defaultMinDisplacement", &TransitionEffect::defaultMinDisplacement)
            .Field("defaultMaxDisplacement", &TransitionEffect::defaultMaxDisplacement)
            .Field("showPanel", &TransitionEffect::showPanel)
            .Field("showDisplacement", &TransitionEffect::showDisplacement)
            .Field("showValue", &TransitionEffect::showValue)
            .Field("defaultFunction", &TransitionEffect::defaultFunction)
            .Field("panelGlider", &TransitionEffect::panelGlider);
    }
};

}  // namespace bs
