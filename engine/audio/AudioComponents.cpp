/*
 * Binds the scene-file names of an audio source's settings to its getters and setters, and
 * registers the component under the name "AudioSource". Loaded values pass through the same
 * clamping and voice updates as calls made from code.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"

namespace bs {

// The getters return the stored value, which is the one after clamping: a volume of 3 in a file
// reads back as 1. The lambdas may touch private fields because they sit inside a member function.
void AudioSource::Describe(ComponentTypeBuilder<AudioSource>& t) {
    // Through the setters, so a source made from a file behaves like one set up in code.
    t.template Property<ClipPtr>(
         "clip", [](const AudioSource& a) { return a._clip; },
         [](AudioSource& a, const ClipPtr& v) { a.SetClip(v); })
        .template Property<bool>(
            "loop", [](const AudioSource& a) { return a._loop; }, [](AudioSource& a, const bool& v) { a.SetLoop(v); })
        .template Property<float>(
            "volume", [](const AudioSource& a) { return a._volume; },
            [](AudioSource& a, const float& v) { a.SetVolume(v); })
        .template Property<float>(
            "panStereo", [](const AudioSource& a) { return a._panStereo; },
            [](AudioSource& a, const float& v) { a.SetPanStereo(v); })
        .template Property<float>(
            "pitch", [](const AudioSource& a) { return a._pitch; },
            [](AudioSource& a, const float& v) { a.SetPitch(v); })
        .template Property<bool>(
            "mute", [](const AudioSource& a) { return a._mute; }, [](AudioSource& a, const bool& v) { a.SetMute(v); })
        .template Property<bool>(
            "playOnAwake", [](const AudioSource& a) { return a._playOnAwake; },
            [](AudioSource& a, const bool& v) { a.SetPlayOnAwake(v); });
}

// Until this has run, the registry has no entry from here for scene files to find AudioSource by.
void RegisterAudioComponents() {
    ComponentRegistry::Register<AudioSource>("AudioSource", [](auto& t) { AudioSource::Describe(t); });
}

}  // namespace bs
