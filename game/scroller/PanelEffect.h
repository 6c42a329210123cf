#pragma once
#include <optional>
#include <string_view>

namespace bs {

// The panel property a transition effect drives, read from the effect's label once when the row
// is set up, so no frame compares label texts.
enum class PanelEffectProperty {
    PositionZ,    // "localPosition.z"
    ScaleX,       // "localScale.x"
    ScaleY,       // "localScale.y" in a snapping list
    CurveHeight,  // "localScale.y" in the carousel: the panel's height on the curve, in units of 700
    RotationX,    // "localRotation.x"
    RotationY,    // "localRotation.y"
    RotationZ,    // "localRotation.z"
    ColorR,       // "color.r"
    ColorG,       // "color.g"
    ColorB,       // "color.b"
    ColorA,       // "color.a"
};

// The property an effect label names, compared exactly (case and dots); none for a label the game
// does not know. "localScale.y" reads as ScaleY; the carousel row turns it into CurveHeight.
std::optional<PanelEffectProperty> ParsePanelEffectLabel(std::string_view label);

}  // namespace bs
