#pragma once

namespace bs {

// Registers AudioSource for scene files.
void RegisterAudioComponents();

}  // namespace bs
