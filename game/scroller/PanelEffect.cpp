/*
 * Maps an effect's text label to the property it drives by searching a small fixed table.
 */
#include "game/scroller/PanelEffect.h"

#include <array>
#include <utility>

namespace bs {

std::optional<PanelEffectProperty> ParsePanelEffectLabel(std::string_view label) {
    using P = PanelEffectProperty;
    // The size must equal the number of rows: a spare slot would hold empty text and make an empty
    // label read as PositionZ.
    static constexpr std::array<std::pair<std::string_view, P>, 10> LABELS{{
        {"localPosition.z", P::PositionZ},
        {"localScale.x", P::ScaleX},
        {"localScale.y", P::ScaleY},
        {"localRotation.x", P::RotationX},
        {"localRotation.y", P::RotationY},
        {"localRotation.z", P::RotationZ},
        {"color.r", P::ColorR},
        {"color.g", P::ColorG},
        {"color.b", P::ColorB},
        {"color.a", P::ColorA},
    }};
    for (const auto& [text, property] : LABELS)
        if (text == label) return property;
    return std::nullopt;
}

}  // namespace bs
