#pragma once
#include <string>

namespace bs {

// Opens a URL with the desktop's handler for it (a browser, a store app), through SDL. False when no
// handler took it. The game never calls this directly: Application::OpenURL checks a link first and
// hands it to the handler the player installed, which is this on the desktop.
bool SdlOpenUrl(const std::string& url);

}  // namespace bs
