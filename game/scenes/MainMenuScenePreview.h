#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace bs {

class AudioClip;

// The animated preview on a menu panel and its sound. The preview the menu opens at (Default) starts
// the menu's sound when the menu starts.
class MainMenuScenePreview : public Component {
public:
    bool Default = false;

    const std::shared_ptr<const AudioClip>& Sfx() const { return _sfx; }

    void Start() override;
    static void Describe(ComponentTypeBuilder<MainMenuScenePreview>& t);

private:
    std::shared_ptr<const AudioClip> _sfx;
};

}  // namespace bs
