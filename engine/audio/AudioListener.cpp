/*
 * Forwards global volume and pause to the AudioSystem of the current engine, looked up on each
 * call, so no state is kept here.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace bs {

void AudioListener::SetVolume(float volume) { Engine::Current().Service<AudioSystem>().SetVolume(volume); }
float AudioListener::Volume() { return Engine::Current().Service<AudioSystem>().Volume(); }
void AudioListener::SetPause(bool paused) { Engine::Current().Service<AudioSystem>().SetPaused(paused); }
bool AudioListener::Pause() { return Engine::Current().Service<AudioSystem>().Paused(); }

}  // namespace bs
