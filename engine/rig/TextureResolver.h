#pragma once
#include <string_view>

#include "engine/render/DrawList.h"

namespace bs {

// Turns a sprite slot's image path into a texture the renderer knows; 0 when it has none.
class TextureResolver {
public:
    virtual ~TextureResolver() = default;
    virtual TextureId Resolve(std::string_view assetPath) = 0;
};

}  // namespace bs
