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
class FourthMiniGame;
class Image;

// One animal of the animal rain's row. A tap plays its sound (quick taps overlap), makes a falling
// object and, unless it already wobbles, wobbles it and flips its picture for the length of its sound.
class FourthMiniGameAnimal : public Component {
public:
    static constexpr float WOBBLE_DURATION = 0.5f;
    static constexpr float WOBBLE_STRENGTH = 0.05f;
    // Name of the one-shot sound objects a tap makes.
    static constexpr const char* SOUND_OBJECT_NAME = "s";

    // The alternate picture while wobbling; the game sets it at each opening.
    std::shared_ptr<const Sprite> AnimSprite;

    // Records the resting picture and scale.
    void Init();
    // Returns the animal to rest; also the target of the delayed call by that name.
    void OnSFXFinish();

    bool IsWobbling() const { return _tween.IsActive() && _tween.IsPlaying(); }
    Image* GetImage() const { return _image.Get(); }
    AudioSource* GetAudioSource() const { return _audioSource.Get(); }
    const std::shared_ptr<const Sprite>& InitialSprite() const { return _initalSprite; }
    Vector3 InitialScale() const { return _initialScale; }

    void Start() override;
    void OnDestroy() override;
    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<FourthMiniGameAnimal>& t);

private:
    void OnTap();
    void PlayOneShot();
    void FlipPicture();

    std::shared_ptr<const Sprite> _initalSprite;
    Ref<FourthMiniGame> _miniGame;
    Ref<Button> _button;
    Ref<Image> _image;
    Ref<AudioSource> _audioSource;
    Vector3 _initialScale{1, 1, 1};
    TweenHandle _tween;
    int _clickListener = 0;
};

}  // namespace bs
