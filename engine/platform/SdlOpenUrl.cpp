/*
 * Hands a URL to SDL and turns its zero-on-success status into true.
 */
#include "engine/platform/SdlOpenUrl.h"

#include <SDL.h>

namespace bs {

bool SdlOpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace bs
