#pragma once

namespace bs {

class SceneManager;

// The page brings each stage's pictures and sounds as a package of its own, fetched after the menu is
// up (web/app/packages.js). Scene loads ask the page whether a scene's package is in the file system
// yet; a load that finds it missing asks the page to fetch that one first and waits behind the
// loader's cover. Outside the browser build every scene is ready.
class WebSceneFiles {
public:
    static void Install(SceneManager& scenes);
};

}  // namespace bs
