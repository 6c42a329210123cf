/*
 * Fills a label with the application's version at start.
 */
#include "game/scenes/VersionDrawer.h"

#include "engine/platform/Application.h"
#include "engine/ui/Text.h"

namespace bs {

void VersionDrawer::Start() { GetComponent<Text>()->text = "v. " + Application::Version(); }

// Start dereferences the Text without a null check, so a node lacking one is reported here.
void VersionDrawer::CheckSceneData(std::vector<std::string>& problems) const {
    if (!GetComponent<Text>()) problems.push_back("VersionDrawer needs a Text on its node");
}

}  // namespace bs
