#pragma once
#include <memory>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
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
    // Fill the whole rect keeping the sprite's aspect, centred; what overflows is cropped (a backdrop
    // that must cover any window shape). Wins over preserveAspect.
    bool coverRect = false;
    // Set at run time by whatever streams pictures onto this image (a video player): while it has a
    // picture, the image draws it in place of the sprite.
    std::shared_ptr<const StreamTexture> stream;

    // Sizes the node to the sprite's pixel size (one UI unit per pixel).
    void SetNativeSize();
    // The part of the node's rect the image covers.
    Rect DrawRect() const;
    // The part of the sprite that is drawn, in texture coordinates from the top-left: all of it, or
    // the centred window a covering image keeps.
    Rect TextureRect() const;
    // The pixel size of what is drawn: the streamed picture while there is one, else the sprite.
    Vector2 PictureSize() const;

    void Emit(DrawList& out, const UiDrawContext& ctx) const override;

    static void Describe(ComponentTypeBuilder<Image>& t);
};

}  // namespace bs
