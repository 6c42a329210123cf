#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace bs {

class AudioClip;
class AudioSource;
class PanelGlider;

// The menu's sound player: plays the sound of the scroller's current panel, from the start, whenever
// asked (bound to the scroller's onPanelChanged, so a panel's sound plays when the list arrives on it).
// While a menu lives the screen does not dim or sleep.
class MainMenuSFX : public Component {
public:
    // The most recently woken menu's player, or null. The menu's own pieces use Of(node) instead, so a
    // menu in another open scene (one being replaced, one kept across loads) never plays for them.
    static MainMenuSFX* Instance;
    // The live player of the node's scene, or null.
    static MainMenuSFX* Of(const Node* node);

    Ref<PanelGlider> scroll;

    // Plays the sound of the panel at the scroller's CurrentPanel; the argument is ignored.
    void OnPanelSelected(int s);
    // With isDefault, the same as OnPanelSelected; the clip is not played.
    void SetCurrentSFX(std::shared_ptr<const AudioClip> audioClip, bool isDefault);

    AudioSource* Source() const { return _audioSource.Get(); }

    void Awake() override;
    void OnDestroy() override;
    static void Describe(ComponentTypeBuilder<MainMenuSFX>& t);

private:
    Ref<AudioSource> _audioSource;
    inline static std::vector<MainMenuSFX*> s_live;  // one per open menu scene, woken ones only
};

}  // namespace bs
