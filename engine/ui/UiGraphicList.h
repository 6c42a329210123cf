#pragma once
#include <cstdint>
#include <vector>

#include "engine/ui/Canvas.h"

namespace bs {

class Graphic;
class Node;
class Scene;

// One graphic that a canvas shows this frame, with what it inherits from above.
struct UiGraphicEntry {
    Graphic* graphic = nullptr;
    UiSortKey key;
    float groupAlpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool inGameView = true;  // under a root canvas that keeps to the game view (not coversWindow)
};

// Walks the open scenes depth first and lists every active, enabled graphic under an enabled
// canvas. Reused frame to frame without allocating once it has grown.
class UiGraphicList {
public:
    // In hierarchy order.
    void Collect();
    // Back to front: by canvas sorting order, then hierarchy order.
    void SortForDrawing();
    const std::vector<UiGraphicEntry>& Entries() const { return _entries; }

private:
    struct Inherited {
        bool inCanvas = false;
        int sortingOrder = 0;
        float alpha = 1;
        bool blocksRaycasts = true;
        bool interactable = true;
        bool inGameView = true;
    };
    void Visit(const Node& node, Inherited state);

    std::vector<UiGraphicEntry> _entries;
    std::vector<Scene*> _scenes;
    uint32_t _counter = 0;
};

}  // namespace bs
