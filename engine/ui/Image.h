#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/StreamTexture.h"

namespace bs {

// A sprite, or a flat-coloured shape when it has none, filling its node's rect.
class Image : public Graphic {
public:
    using Shape = ShapeKind;

    std::shared_ptr<const Sprite> sprite;  // null: a flat-coloured shape
    ShapeKind shape = ShapeKind::Rect;     // for images without a sprite
    float cornerRadius = 16;               // UI units, for a RoundedRect shape
    bool preserveAspect = false;           // fit the sprite inside the rect, centred, keeping its aspect
    // Set at run time by whatever streams pictures onto this image (a video player): while it has a
    // picture, the image draws it in place of the sprite.
    std::shared_ptr<const StreamTexture> stream;

    // Sizes the node to the sprite's pixel size (one UI unit per pixel).
    void SetNativeSize();
    // The part of the node's rect the image covers.
    Rect DrawRect() const;

    void Emit(DrawList& out, const UiDrawContext& ctx) const override;

    static void Describe(ComponentTypeBuilder<Image>& t);
};

}  // namespace bs
