#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/ui/Sprite.h"

namespace bs {

// What one character type's animal rain looks and sounds like: the animals' pictures, the falling
// objects' picture, the clips and the staircase the row of animals stands on.
struct FourthMiniGameSet {
    // A YOffset of exactly 0 stands for this anchored y.
    static constexpr float DEFAULT_Y_OFFSET = -8.690002f;

    float ScaleFactor = 1;
    float YOffset = 0;
    float YStepOffset = 0;
    std::shared_ptr<const Sprite> SpriteOn;
    std::shared_ptr<const Sprite> SpriteOff;
    std::shared_ptr<const Sprite> DropSprite;
    std::vector<ClipPtr> AudioClips;

    float BaseY() const { return YOffset == 0 ? DEFAULT_Y_OFFSET : YOffset; }

    template <class B>
    static void Describe(B& t) {
        t.Field("ScaleFactor", &FourthMiniGameSet::ScaleFactor)
            .Field("YOffset", &FourthMiniGameSet::YOffset)
            .Field("YStepOffset", &FourthMiniGameSet::YStepOffset)
            .Field("SpriteOn", &FourthMiniGameSet::SpriteOn)
            .Field("SpriteOff", &FourthMiniGameSet::SpriteOff)
            .Field("DropSprite", &FourthMiniGameSet::DropSprite)
            .Field("AudioClips", &FourthMiniGameSet::AudioClips);
    }
};

}  // namespace bs
