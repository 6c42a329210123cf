#pragma once
#include <string>

#include "engine/content/Melody.h"
#include "tools/audio/Score.h"

namespace bs::audio {

// The part as a child taps it: one note at a time (a chord becomes its top note, or its bottom for
// basses and drums), thinned to the beat grid until it has at most MAX_TAP_NOTES.
constexpr int MAX_TAP_NOTES = 24;
content::Melody TapMelody(const Part& part, const std::string& instrument);

}  // namespace bs::audio
