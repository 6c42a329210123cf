#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Sprite.h"

namespace bs {

class AudioSource;
class Button;
class Image;
class ThirdMiniGame;

// One singer of the animal choir. A tap makes it sing its clip, wobbling and flipping between its
// two pictures every half second, after silencing the rest of the group; a tap while it sings, the
// end of its clip or the game's closing brings it back to rest.
class MiniGameAnimal : public Component {
public:
    static constexpr float WOBBLE_DURATION = 0.5f;
    static constexpr float WOBBLE_STRENGTH = 0.05f;

    // Ends this animal's song and returns it to rest; also the target of the delayed call by that name.
    void OnSFXFinish();
    bool IsSinging() const;
    const std::shared_ptr<const Sprite>& On() const { return _on; }
    const std::shared_ptr<const Sprite>& Off() const { return _off; }

    void Start() override;
    void OnDestroy() override;
    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<MiniGameAnimal>& t);

private:
    void OnTap();
    void FlipPicture();

    std::shared_ptr<const Sprite> _on;
    std::shared_ptr<const Sprite> _off;
    Ref<Image> _image;
    Ref<AudioSource> _audioSource;
    Vector3 _initialScale{1, 1, 1};
    TweenHandle _tween;
    Ref<ThirdMiniGame> _miniGame;
    Ref<Button> _button;
    int _clickListener = 0;
};

}  // namespace bs
