/*
 * Draws one picture or flat shape over a node's rect. DrawRect settles the area, shrinking it when
 * the aspect must be kept, and Emit fills that area with the first source available: the streamed
 * picture, then the sprite, then the plain shape.
 */
#include "engine/ui/Image.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/ui/ShapeMesh.h"
#include "engine/ui/TextureProvider.h"

namespace bs {
namespace {

// The whole texture over the rect, its first row at the rect's top.
void AddTexturedQuad(DrawList& out, TextureId texture, const Rect& r, const Affine2D& m, Color color) {
    out.SetTexture(texture);
    Vector2 lo = r.min(), hi = r.max();
    // The corners run clockwise from the top left. Texture v is 0 at the rect's high y, which puts
    // the first row on top.
    out.AddQuad({m.Apply({lo.x, hi.y}), color, {0, 0}}, {m.Apply({hi.x, hi.y}), color, {1, 0}},
                {m.Apply({hi.x, lo.y}), color, {1, 1}}, {m.Apply({lo.x, lo.y}), color, {0, 1}});
}

}  // namespace

void Image::SetNativeSize() {
    Node* node = GetNode();
    if (!sprite || !node) return;
    Vector2 size{float(sprite->Width()), float(sprite->Height())};
    // Stretched anchors add the parent's size: take it back out so the rect ends up at the pixel size.
    Vector2 current = node->GetRect().size();
    // Say the anchors give 200, the size delta is 100 and the sprite is 100 wide: the rect is 300,
    // the delta becomes 100 + (100 - 300) = -100, and the rect ends at 100.
    node->SetSizeDelta(node->SizeDelta() + (size - current));
}

Rect Image::DrawRect() const {
    Rect r = GetNode() ? GetNode()->GetRect() : Rect{};
    const bool streaming = stream && stream->Frame();
    const int width = streaming ? stream->Width() : sprite ? sprite->Width() : 0;
    const int height = streaming ? stream->Height() : sprite ? sprite->Height() : 0;
    // With no picture both sizes are 0, so a plain shape fills the rect even with preserveAspect
    // set. The zero checks also guard the divisions below.
    if (!preserveAspect || width <= 0 || height <= 0 || r.width == 0 || r.height == 0) return r;
    float spriteAspect = float(width) / float(height);
    float rectAspect = r.width / r.height;
    Vector2 c = r.center();
    // A 400x100 picture in a 200x100 rect has aspect 4 against 2, so it keeps the width and gets
    // height 50. A 100x100 one keeps the height and gets width 100.
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        return {r.x, c.y - h * 0.5f, r.width, h};
    }
    float w = r.height * spriteAspect;
    return {c.x - w * 0.5f, r.y, w, r.height};
}

void Image::Emit(DrawList& out, const UiDrawContext& ctx) const {
    Rect r = DrawRect();
    bs::Color color = DrawColor(ctx.alpha);
    const Affine2D& m = ctx.localToWindow;
    if (stream && stream->Frame()) {
        AddTexturedQuad(out, ctx.textures ? ctx.textures->StreamTextureId(*stream) : 0, r, m, color);
        return;
    }
    if (!sprite) {
        ShapeMesh::AddShape(out, shape, r, cornerRadius, m, color);
        return;
    }
    if (sprite->IsShape()) {
        // The sprite's corner radius is in its own pixels: scale it with the rect's height.
        float radius = sprite->CornerRadius() * (sprite->Height() > 0 ? std::fabs(r.height) / sprite->Height() : 1);
        // A sprite 64 high with radius 16, drawn 128 high, gets radius 32, so its corners keep
        // their proportion.
        ShapeMesh::AddShape(out, sprite->Kind(), r, radius, m, color);
        return;
    }
    AddTexturedQuad(out, ctx.textures ? ctx.textures->SpriteTexture(*sprite) : 0, r, m, color);
}

void Image::Describe(ComponentTypeBuilder<Image>& t) {
    DescribeGraphic(t);
    t.Field("sprite", &Image::sprite)
        .Field("shape", &Image::shape)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("preserveAspect", &Image::preserveAspect);
}

}  // namespace bs
