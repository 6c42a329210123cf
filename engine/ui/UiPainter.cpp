#include "engine/ui/UiPainter.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiView.h"

namespace bs {

void UiPainter::Paint(DrawList& out, TextureProvider& textures, const Camera* camera) {
    // The camera may have moved after the last layout pass (in LateUpdate).
    Canvas::RefreshAll();
    _list.Collect();
    _list.SortForDrawing();
    UiView view = UiView::Of(camera);
    _painted = 0;
    for (const UiGraphicEntry& e : _list.Entries()) {
        if (e.graphic->DrawColor(e.groupAlpha).a <= 0) continue;
        UiDrawContext ctx{view.NodeToWindow(*e.graphic->GetNode()), e.groupAlpha, &textures};
        e.graphic->Emit(out, ctx);
        ++_painted;
    }
}

}  // namespace bs
