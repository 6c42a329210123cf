#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Result.h"

namespace bs {

// The player's options as a page's query string gives them: "?scene=Lava&window=1280x720&fullscreen".
// Only the options that make sense in a page are taken (scene, window, fullscreen, and promotion-url
// when it points at this machine's own loopback address) and they go
// through the command line's own checks; other keys (a link's tracking tags) are listed in `ignored`
// and do not stop the game. A bad value is an Error saying why, as the command line's are.
Result<PlayerOptions> ParseQueryOptions(std::string_view query, std::vector<std::string>* ignored = nullptr);

// "%41+b" -> "A b"; a broken escape is kept as it stands.
std::string DecodeQueryComponent(std::string_view text);

}  // namespace bs
