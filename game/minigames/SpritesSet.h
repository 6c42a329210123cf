#pragma once
#include <memory>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Sprite.h"

namespace bs {

// A set of pictures to draw one from.
struct SpritesSet {
    std::vector<std::shared_ptr<const Sprite>> Sprites;

    // An entry at a uniformly drawn index; null for an empty set.
    std::shared_ptr<const Sprite> GetRandomSprite() const;

    static void Describe(FieldListBuilder<SpritesSet, SpritesSet>& t) { t.Field("Sprites", &SpritesSet::Sprites); }
};

}  // namespace bs
