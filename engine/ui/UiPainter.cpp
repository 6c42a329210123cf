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
    // A game view smaller than the window (bars, a banner's strip): what the scene draws stays inside it,
    // a zoomed stage or a grown game panel included; the window's covers draw everywhere.
    const Rect& game = view.GameView();
    const bool clipGame =
        game.x > 0 || game.y > 0 || game.width < view.ScreenWidth() || game.height < view.ScreenHeight();
    const ClipRect gameClip{int(game.x), int(view.ScreenHeight() - game.y - game.height), int(game.width),
                            int(game.height)};
    _painted = 0;
    out.ClearClip();
    for (const UiGraphicEntry& e : _list.Entries()) {
        if (e.graphic->DrawColor(e.groupAlpha).a <= 0) continue;
        if (clipGame && e.inGameView)
            out.SetClip(gameClip);
        else
            out.ClearClip();
        UiDrawContext ctx{view.NodeToWindow(*e.graphic->GetNode()), e.groupAlpha, &textures};
        e.graphic->Emit(out, ctx);
        ++_painted;
    }
    out.ClearClip();
}

}  // namespace bs
