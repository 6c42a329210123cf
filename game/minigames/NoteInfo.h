#pragma once
#include "engine/core/ComponentRegistry.h"

namespace bs {

// One note of an instrument's melody.
struct NoteInfo {
    float Time = 0;      // onset, seconds from the start of the melody
    float Length = 0;    // duration; carried with the data
    int NoteNumber = 0;  // pitch; only differences between notes matter

    static void Describe(FieldListBuilder<NoteInfo, NoteInfo>& t) {
        t.Field("Time", &NoteInfo::Time).Field("Length", &NoteInfo::Length).Field("NoteNumber", &NoteInfo::NoteNumber);
    }
};

}  // namespace bs
