#include "game/scenes/Intro.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/video/VideoPlayer.h"
#include "game/scenes/SceneLoader.h"

namespace bs {

// The first launch plays the intro whole. It is remembered at once, on disk, so a launch that ends
// during the intro (closed, killed) still counts; a value of the wrong kind counts as not seen.
void Intro::Start() {
    Prefs& prefs = Prefs::Shared();
    _skippable = prefs.GetInt(INTRO_SEEN_KEY, 0) > 0;
    if (!_skippable) {
        prefs.SetInt(INTRO_SEEN_KEY, 1);
        prefs.Save();
    }
    StartRoutine(PlayThenLoad());
}

// The loader ignores a request while its transition runs, so taps during the fade start nothing more.
void Intro::OnPointerClick(PointerEventData&) {
    if (_skippable && _sceneLoader) _sceneLoader->LoadScene();
}

Routine Intro::PlayThenLoad() {
    SceneLoader::LastScene = "NewYork";
    Ref<VideoPlayer> video = GetComponent<VideoPlayer>();
    // The video decoder loads on a worker while the first frames show; the length waits for it, and the
    // hand-over stays the video's length after the intro began.
    const double started = Time::TimeSinceStart();
    if (video && !video->IsLengthKnown()) co_await WaitUntil([video] { return !video || video->IsLengthKnown(); });
    // A video that cannot be opened has no length: the intro hands over at once and the game goes on.
    const double length = video ? video->Length() : 0;
    co_await WaitForSeconds(started + length - Time::TimeSinceStart());
    _sceneLoader->LoadScene();
}

void Intro::Describe(ComponentTypeBuilder<Intro>& t) {
    t.Field("_sceneLoader", &Intro::_sceneLoader).State("_skippable", &Intro::_skippable);
}

}  // namespace bs
