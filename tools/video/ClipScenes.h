#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"

namespace bs::videogen {

// A musician in a generated clip: it pops up on its entry beat, plays its animation from then on,
// and its loop joins the sound at that moment.
struct ClipMusician {
    std::string name;  // rig and loop asset name ("DrummerBoy")
    float x = 0.5f;    // feet position, 0..1 of the picture's width
    float y = 0.86f;   // and of its height, from the top
    float scale = 1;   // of the rig, at 720 pixels of picture height
    float enter = 0;   // seconds
    float pan = 0;     // -1 .. 1
};

// What a clip shows and plays.
struct ClipScene {
    std::string fileName;    // "Intro.mp4", under <assets>/video/
    std::string background;  // under <assets>/sprites/backgrounds/
    int width = 1280;
    int height = 720;
    int frameRate = 30;
    int frames = 120;
    float fadeOut = 0.5f;  // seconds of sound fade at the end
    std::vector<ClipMusician> musicians;
};

// The intro: the band's musicians appear one by one, a beat apart, to the song's opening (120 BPM),
// on the first stage. 4 s at 720p.
ClipScene IntroScene();
// The promotion banner's clip: two musicians on the Sea stage, 3 s, small.
ClipScene PromoScene();

// Draws a clip's pictures with the game's own rigs and renderer, and mixes its sound from the
// musicians' loops. Reads rigs/ and sprites/backgrounds/ under the assets folder and audio/loops/ under
// the sounds folder (empty: the assets folder; a build that ships Ogg keeps its WAVs apart).
class ClipRenderer {
public:
    ClipRenderer(const std::filesystem::path& assets, ClipScene scene, const std::filesystem::path& sounds = {});
    ~ClipRenderer();
    ClipRenderer(const ClipRenderer&) = delete;
    ClipRenderer& operator=(const ClipRenderer&) = delete;

    const ClipScene& Scene() const { return _scene; }
    // Picture i (0 .. frames - 1).
    Bitmap Picture(int i);
    // The whole clip's sound: interleaved 48 kHz stereo, exactly frames / frameRate seconds.
    std::vector<float> Sound() const;

private:
    struct Impl;
    ClipScene _scene;
    std::unique_ptr<Impl> _impl;
};

// Renders and encodes a clip into <assets>/video/<fileName>. Throws std::runtime_error on a problem.
void WriteClip(const std::filesystem::path& assets, const ClipScene& scene, const std::filesystem::path& sounds = {});

}  // namespace bs::videogen
