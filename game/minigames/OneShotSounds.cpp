#include "game/minigames/OneShotSounds.h"

#include <array>

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace bs {

namespace {

struct Voice {
    Ref<AudioSource> source;
    double startedAt = 0;
    double endsAt = 0;  // game time; the mixer only reports a start after the frame's hand-over
};

std::array<Voice, OneShotSounds::VOICES>& Voices() {
    static std::array<Voice, OneShotSounds::VOICES> voices;
    return voices;
}

uint64_t s_played = 0;

}  // namespace

uint64_t OneShotSounds::PlayedCount() { return s_played; }

void OneShotSounds::Play(const ClipPtr& clip) {
    if (!clip) return;
    auto& voices = Voices();
    const double now = Time::TimeSinceStart();
    Voice* chosen = nullptr;
    for (Voice& v : voices) {
        if (!v.source) {
            // Made on first use in this scene, at the scene root, with a source at its defaults.
            Node* node = Node::Create("OneShotSound");
            AudioSource* source = node->AddComponent<AudioSource>();
            source->SetPlayOnAwake(false);
            v.source = source;
            v.startedAt = v.endsAt = 0;
        }
        const bool free = v.endsAt <= now;
        if (free) {
            chosen = &v;
            break;
        }
        if (!chosen || v.startedAt < chosen->startedAt) chosen = &v;
    }
    chosen->source->SetClip(clip);
    chosen->source->Play();
    chosen->startedAt = now;
    chosen->endsAt = now + clip->Length();
    ++s_played;
}

int OneShotSounds::Playing() {
    int n = 0;
    const double now = Time::TimeSinceStart();
    for (Voice& v : Voices()) n += v.source && v.endsAt > now;
    return n;
}

}  // namespace bs
