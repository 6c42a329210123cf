#pragma once
#include "tools/audio/Additive.h"
#include "tools/audio/Instrument.h"

namespace bs::audio {

// Voices that glide from note to note (one mouth, one pitch at a time). They render their whole line
// over two passes of the loop and keep the second, so the first note slides in from the last.
class LineVoice : public Instrument {
public:
    std::vector<float> RenderNote(const PlayedNote& note, uint64_t seed) const override;
    void RenderLoop(std::span<const PlayedNote> notes, std::vector<float>& loop, uint64_t seed) const override;

protected:
    struct Line {
        std::vector<float> hz, env, tag;  // per frame: pitch, loudness, the voice's smoothed note tag
    };
    struct Shape {
        Adsr envelope;
        Vibrato vibrato;
        double glideSeconds;
        double articulation;  // fraction of each written length actually sounded
    };
    virtual Shape LineShape() const = 0;
    virtual void Voice(const Line& line, std::vector<float>& out, uint64_t seed) const = 0;

private:
    Line BuildLine(std::span<const PlayedNote> notes, size_t frames, uint64_t seed) const;
};

// Whistling: an almost pure tone, breathy, with lively vibrato and slides.
class WhistleVoice : public LineVoice {
public:
    float ReverbSend() const override { return 0.18f; }

protected:
    Shape LineShape() const override;
    void Voice(const Line& line, std::vector<float>& out, uint64_t seed) const override;
};

// An opera singer on open vowels: a glottal buzz shaped by the vowel's formants (tag 0 "ah", 1 "oh"),
// with a wide, slow vibrato.
class SingerVoice : public LineVoice {
public:
    float ReverbSend() const override { return 0.26f; }
    double ClipHoldSeconds() const override { return 0.65; }

protected:
    Shape LineShape() const override;
    void Voice(const Line& line, std::vector<float>& out, uint64_t seed) const override;
};

}  // namespace bs::audio
