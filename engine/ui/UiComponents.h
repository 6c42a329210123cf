#pragma once

namespace bs {

// Registers the UI component types with their scene-file fields: Canvas, CanvasGroup, Image, Text,
// Button, Toggle, ScrollRect. Safe to call more than once.
void RegisterUiComponents();

}  // namespace bs
