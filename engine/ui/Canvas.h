#pragma once
#include <compare>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EnumRange.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace bs {

class Camera;

// Where a node draws among all UI: first the sorting order of its canvas (the nearest canvas with
// overrideSorting, else the root canvas), then its place in the hierarchy (depth first). Larger
// keys draw later, on top. Only comparisons are meaningful.
struct UiSortKey {
    int sortingOrder = 0;
    uint32_t hierarchyOrder = 0;
    auto operator<=>(const UiSortKey&) const = default;
};

// The root of a UI tree. A root canvas in camera space lays its node out over the game view (the
// part of the window the game keeps, see GameView), or with coversWindow over the whole window (a
// loading cover, an ad, a grown-ups' card: what must hide everything): its rect is the reference
// height (1080) tall and as wide as that area's aspect asks, scaled so that 108 UI units make one
// world unit, on the plane planeDistance in front of the main camera. What a game-view canvas draws
// is clipped to the game view, and the pointer reaches it only there.
// A canvas below another one leaves layout alone; with overrideSorting it draws with its own
// sortingOrder. A disabled canvas hides everything below it.
class Canvas : public Component {
public:
    enum class RenderMode : int32_t { CameraSpace = 0, WorldSpace = 1 };

    int sortingOrder = 0;
    bool overrideSorting = false;
    RenderMode renderMode = RenderMode::CameraSpace;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 1;  // 0: scale with the width, 1: with the height (log-blended between)
    float planeDistance = 10;
    bool coversWindow = false;

    // No enabled canvas above this one.
    bool IsRootCanvas() const;
    // The canvas whose sortingOrder this one draws with (itself when root or overriding).
    const Canvas* SortingCanvas() const;
    // Pixels per UI unit of a root canvas for the current screen.
    float ScaleFactor() const;
    // Where a root canvas lays itself out, in screen pixels (origin bottom-left): the game view, or
    // the whole window with coversWindow.
    Rect ScreenArea() const;
    // Brings a root camera-space canvas's rect and placement up to date with the screen and camera.
    // Cheap when nothing changed; the event system and the painter call it every frame.
    void RefreshLayout();

    // The nearest enabled canvas at or above node (null when the node is not under any).
    static Canvas* Of(const Node* node);
    static UiSortKey SortKeyOf(const Node* node);
    // True when a draws before b (b is on top). Walks up from both nodes only.
    static bool DrawsBefore(const Node* a, const Node* b);
    // Every enabled canvas in the open scenes refreshes its layout.
    static void RefreshAll();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Describe(ComponentTypeBuilder<Canvas>& t);
};

constexpr EnumRange FieldRange(Canvas::RenderMode) { return {0, 1}; }

}  // namespace bs
