/*
 * Draws a text as one textured quad. Emit asks the texture provider for the text rasterised at its
 * window size, converts the returned size back to local units, places the block in the node's rect
 * by its alignment and maps the corners to the window.
 */
#include "engine/ui/Text.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"

namespace bs {

void Text::Emit(DrawList& out, const UiDrawContext& ctx) const {
    if (text.empty() || !ctx.textures || !GetNode()) return;
    const Affine2D& m = ctx.localToWindow;
    // The font size follows the vertical scale, and widths use the horizontal one.
    float pixelsPerUnit = m.ScaleY();
    if (pixelsPerUnit <= 0 || fontSize <= 0) return;
    Rect r = GetNode()->GetRect();
    TextRequest request;
    request.text = text;
    request.pixelSize = fontSize * pixelsPerUnit;
    request.wrapWidth = wrap ? std::max(0.0f, r.width * m.ScaleX()) : 0;
    request.align = Horizontal();
    RenderedText rendered = ctx.textures->RenderText(request);
    if (rendered.texture == 0 || rendered.size.x <= 0 || rendered.size.y <= 0) return;

    // Back to UI units, so the block keeps its size on screen whatever the rotation.
    float w = rendered.size.x / std::max(1e-6f, m.ScaleX());
    // Undoes the scale applied to the request: at a scale of 2, a texture 80 pixels high is 40
    // units.
    float h = rendered.size.y / pixelsPerUnit;
    float x = r.x;
    switch (Horizontal()) {
        case HorizontalAlign::Left:
            x = r.x;
            break;
        case HorizontalAlign::Center:
            x = r.x + (r.width - w) * 0.5f;
            break;
        case HorizontalAlign::Right:
            x = r.x + r.width - w;
            break;
    }
    float top = r.y + r.height;
    switch (VerticalRow()) {
        case 0:
            top = r.y + r.height;
            break;
        case 1:
            // Centres the block: with y = 0, height 100 and h = 40, top is 70 and the bottom edge
            // 30.
            top = r.y + (r.height + h) * 0.5f;
            break;
        default:
            top = r.y + h;
            break;
    }
    bs::Color color = DrawColor(ctx.alpha);
    out.SetTexture(rendered.texture);
    // Local y points up, so the top edge takes v = 0, the first row of the texture.
    out.AddQuad({m.Apply({x, top}), color, {0, 0}}, {m.Apply({x + w, top}), color, {1, 0}},
                {m.Apply({x + w, top - h}), color, {1, 1}}, {m.Apply({x, top - h}), color, {0, 1}});
}

void Text::Describe(ComponentTypeBuilder<Text>& t) {
    DescribeGraphic(t);
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap);
}

}  // namespace bs
