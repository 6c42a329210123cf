/*
 * Stages the intro as engine nodes and mixes the matching mono sound. Build creates the camera,
 * background, musicians and title, with the performers and title at zero size; Update then sets
 * their sizes from the time it is given. The sound is mixed separately from the same entrance
 * table, so changing a time there moves both. Between Build and the first Update the engine must
 * run a step, because that is when the rigs load.
 */
#include "tools/video/IntroFilm.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/WavFile.h"
#include "engine/core/Node.h"
#include "engine/input/Camera.h"
#include "engine/io/Resources.h"
#include "engine/rig/RigRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace bs::video {

namespace {
constexpr double POP = 0.35;   // seconds a musician takes to pop up
constexpr double FADE = 0.4;   // the sound fades out over the last part
constexpr double SECONDS = double(INTRO_FRAMES) / INTRO_FPS;

// Gives 0 up to and including the entrance itself, so a musician due at 0.0 is still invisible in
// the first picture. The time is capped, so the size holds at its final value after POP seconds.
float PopScale(double since) {
    if (since <= 0) return 0;
    return EaseValue(Ease::OutBack, float(std::min(1.0, since / POP)));
}
}  // namespace

std::vector<float> MixIntroSound(const std::filesystem::path& assets) {
    const size_t frames = size_t(SECONDS * INTRO_SAMPLE_RATE);
    std::vector<float> mix(frames, 0.0f);
    for (const IntroEntrance& e : INTRO_BAND) {
        // The same index is used for the loop and the mix, so an entrance at 0.5 s starts at
        // sample 24000 in both. The index does not wrap: after a loop's last sample that musician
        // adds nothing.
        content::WavAudio loop = content::ReadWav(assets / "audio" / "loops" / (std::string(e.musician) + ".wav"));
        // The loops all start on the song's first sample: taking each from its entrance keeps them in step.
        for (size_t i = size_t(e.time * INTRO_SAMPLE_RATE); i < frames && i < loop.samples.size(); ++i)
            mix[i] += 0.6f * float(loop.samples[i]) / 32768.0f;
    }
    const size_t fade = size_t(FADE * INTRO_SAMPLE_RATE);
    // The factor falls from 1 to 1 / fade across the last 19200 samples. The fade must not be
    // longer than the film, or frames - fade would wrap around.
    for (size_t i = frames - fade; i < frames; ++i) mix[i] *= float(frames - i) / float(fade);
    return mix;
}

void IntroFilm::Build() {
    Node* cameraNode = Node::Create("Main Camera");
    cameraNode->SetLocalPosition({0, 0, -10});
    cameraNode->AddComponent<Camera>()->backgroundColor = Color{0, 0, 0, 1};

    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Node* background = Node::Create("Background", canvas);
    // Anchors at opposite corners with no extra size stretch the picture over the whole canvas.
    background->SetAnchorMin({0, 0});
    background->SetAnchorMax({1, 1});
    background->SetSizeDelta({0, 0});
    background->AddComponent<Image>()->sprite = Resources::Load<Sprite>("sprites/backgrounds/NewYork.png");

    for (const IntroEntrance& e : INTRO_BAND) {
        Node* m = Node::Create(e.musician, canvas);
        m->SetAnchoredPosition({e.x, -170});
        m->SetSizeDelta({300, 350});
        m->SetLocalScale({0, 0, 1});
        auto* rig = m->AddComponent<RigRenderer>();
        rig->SetRaycastTarget(false);
        rig->SetSkeletonDataName(e.musician);
        // Kept in INTRO_BAND's order, because Update pairs the two by index. A second Build on the
        // same object would append more nodes than the table has entries.
        _musicians.push_back(m);
    }
    _title = Node::Create("Title", canvas);
    _title->SetAnchoredPosition({0, 330});
    _title->SetSizeDelta({1400, 200});
    _title->SetLocalScale({0, 0, 1});
    auto* text = _title->AddComponent<Text>();
    text->text = "Bandstage";
    text->fontSize = 150;
    text->alignment = TextAnchor::MiddleCenter;
}

void IntroFilm::Update(double time) {
    if (!_started) {
        // Once the rigs are loaded (they load as the renderers wake), every musician plays.
        for (Node* m : _musicians) m->GetComponent<RigRenderer>()->SetAnimation(1, true);
        _started = true;
    }
    for (size_t i = 0; i < _musicians.size(); ++i) {
        float s = PopScale(time - INTRO_BAND[i].time);
        _musicians[i]->SetLocalScale({s, s, 1});
    }
    float s = PopScale(time - INTRO_TITLE_TIME);
    _title->SetLocalScale({s, s, 1});
}

}  // namespace bs::video
