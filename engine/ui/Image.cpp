#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/ui/ShapeMesh.h"
#include "engine/ui/TextureProvider.h"

namespace bs {
namespace {

// The part `t` of the texture (0..1, its first row at the top) over the rect.
void AddTexturedQuad(DrawList& out, TextureId texture, const Rect& r, const Rect& t, const Affine2D& m, Color color) {
    out.SetTexture(texture);
    Vector2 lo = r.min(), hi = r.max();
    const float u0 = t.x, u1 = t.x + t.width, v0 = t.y, v1 = t.y + t.height;
    out.AddQuad({m.Apply({lo.x, hi.y}), color, {u0, v0}}, {m.Apply({hi.x, hi.y}), color, {u1, v0}},
                {m.Apply({hi.x, lo.y}), color, {u1, v1}}, {m.Apply({lo.x, lo.y}), color, {u0, v1}});
}

}  // namespace

void Image::SetNativeSize() {
    Node* node = GetNode();
    if (!sprite || !node) return;
    Vector2 size{float(sprite->Width()), float(sprite->Height())};
    // Stretched anchors add the parent's size: take it back out so the rect ends up at the pixel size.
    Vector2 current = node->GetRect().size();
    node->SetSizeDelta(node->SizeDelta() + (size - current));
}

Vector2 Image::PictureSize() const {
    if (stream && stream->Frame()) return {float(stream->Width()), float(stream->Height())};
    if (sprite) return {float(sprite->Width()), float(sprite->Height())};
    return {};
}

Rect Image::DrawRect() const {
    Rect r = GetNode() ? GetNode()->GetRect() : Rect{};
    const Vector2 picture = PictureSize();
    if (coverRect || !preserveAspect || picture.x <= 0 || picture.y <= 0 || r.width == 0 || r.height == 0) return r;
    float spriteAspect = picture.x / picture.y;
    float rectAspect = r.width / r.height;
    Vector2 c = r.center();
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        return {r.x, c.y - h * 0.5f, r.width, h};
    }
    float w = r.height * spriteAspect;
    return {c.x - w * 0.5f, r.y, w, r.height};
}

Rect Image::TextureRect() const {
    Rect full{0, 0, 1, 1};
    Rect r = GetNode() ? GetNode()->GetRect() : Rect{};
    const Vector2 picture = PictureSize();
    if (!coverRect || picture.x <= 0 || picture.y <= 0 || r.width == 0 || r.height == 0) return full;
    float spriteAspect = picture.x / picture.y;
    float rectAspect = std::fabs(r.width / r.height);
    if (spriteAspect > rectAspect) {
        float keep = rectAspect / spriteAspect;  // the sprite is wider: crop left and right
        return {(1 - keep) * 0.5f, 0, keep, 1};
    }
    float keep = spriteAspect / rectAspect;  // taller: crop top and bottom
    return {0, (1 - keep) * 0.5f, 1, keep};
}

void Image::Emit(DrawList& out, const UiDrawContext& ctx) const {
    Rect r = DrawRect();
    bs::Color color = DrawColor(ctx.alpha);
    const Affine2D& m = ctx.localToWindow;
    if (stream && stream->Frame()) {
        AddTexturedQuad(out, ctx.textures ? ctx.textures->StreamTextureId(*stream) : 0, r, TextureRect(), m, color);
        return;
    }
    if (!sprite) {
        ShapeMesh::AddShape(out, shape, r, cornerRadius, m, color);
        return;
    }
    if (sprite->IsShape()) {
        // The sprite's corner radius is in its own pixels: scale it with the rect's height.
        float radius = sprite->CornerRadius() * (sprite->Height() > 0 ? std::fabs(r.height) / sprite->Height() : 1);
        ShapeMesh::AddShape(out, sprite->Kind(), r, radius, m, color);
        return;
    }
    AddTexturedQuad(out, ctx.textures ? ctx.textures->SpriteTexture(*sprite) : 0, r, TextureRect(), m, color);
}

void Image::Describe(ComponentTypeBuilder<Image>& t) {
    DescribeGraphic(t);
    t.Field("sprite", &Image::sprite)
        .Field("shape", &Image::shape)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("coverRect", &Image::coverRect);
}

}  // namespace bs
