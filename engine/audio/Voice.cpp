/*
 * Adds a clip of 16-bit samples to an interleaved stereo float buffer, with gain, pan, pitch and
 * looping. Mix() cuts a request into runs whose gain is either ramping or constant and gives each
 * to the copying mixer, the interpolating one or Skip(). These share the play position (pos and
 * frac), the current gain and the active flag, so a run picks up where the last one stopped and a
 * ramp can span several calls. RampTo() sets where the gain is heading, SetStep() how far the
 * position moves per output frame.
 */
#include "engine/audio/Voice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/PanLaw.h"

namespace bs {
namespace {
// Positions and steps are 32.32 fixed point, whole frames above and the fraction below. This is 1
// / 2^32, which turns frac into 0..1.
constexpr float FRACTION_SCALE = 1.0f / 4294967296.0f;
constexpr uint64_t FRACTION_MASK = 0xFFFFFFFFu;
}  // namespace

void Voice::TargetGains(float out[2]) const {
    // At centre and volume 0.8 a mono clip gets about 0.566 on each side (0.8 / sqrt(2)), a stereo
    // clip 0.8.
    const PanGains p = channels == 1 ? MonoPanGains(pan) : StereoPanGains(pan);
    const float v = mute ? 0.0f : volume;
    out[0] = v * p.left;
    out[1] = v * p.right;
}

void Voice::RampToAuthored(int rampFrames) {
    float to[2];
    TargetGains(to);
    RampTo(to, rampFrames);
}

void Voice::RampTo(const float to[2], int rampFrames) {
    target[0] = to[0];
    target[1] = to[1];
    // Setting the gain at once also keeps a rampFrames of 0 out of the divisions below.
    if (rampFrames <= 0 || (gain[0] == to[0] && gain[1] == to[1])) {
        gain[0] = to[0];
        gain[1] = to[1];
        delta[0] = delta[1] = 0;
        rampLeft = 0;
        return;
    }
    // Starts from the gain reached so far, not from the old target, so a change in mid-ramp makes
    // no jump. From 0.2 to 0.8 over 300 frames, each frame adds 0.002.
    delta[0] = (to[0] - gain[0]) / static_cast<float>(rampFrames);
    delta[1] = (to[1] - gain[1]) / static_cast<float>(rampFrames);
    rampLeft = rampFrames;
}

void Voice::SetStep(float pitch, int mixerRate) {
    const double ratio = static_cast<double>(pitch) * clipRate / mixerRate;
    // A 44.1 kHz clip in a 48 kHz mix at pitch 1 moves 0.91875 frames per output frame. Equal
    // rates at pitch 1 give exactly UNIT_STEP, which Mix() compares against to choose the copying
    // path.
    step = static_cast<uint64_t>(std::llround(ratio * static_cast<double>(UNIT_STEP)));
}

// Pitch 1 at the mixer's rate: straight copies between loop points, no interpolation.
template <int CHANNELS, bool RAMP>
int Voice::MixExact(float* out, int count) {
    // Stops at the clip's end even if more was asked for, and Mix() calls again after a loop
    // wraps. With 100 frames left of a long loop and 480 wanted, the runs are 100 and 380.
    const int n = static_cast<int>(std::min<int64_t>(count, frames - pos));
    const int16_t* __restrict src = data + pos * CHANNELS;
    float gl = gain[0], gr = gain[1];
    const float dl = delta[0], dr = delta[1];
    // The 16-bit samples become floats a block at a time (a loop the compiler vectorises on its own),
    // then mix as float clips did.
    constexpr int BLOCK = 256;
    float block[BLOCK * CHANNELS];
    for (int done = 0; done < n; done += BLOCK) {
        const int m = std::min(BLOCK, n - done);
        const int16_t* __restrict from = src + done * CHANNELS;
        float* __restrict samples = block;
        const int count16 = m * CHANNELS;
        int i = 0;
        for (; i + 16 <= count16; i += 16)  // a fixed trip count: vectorised at -O2
            for (int k = 0; k < 16; ++k) samples[i + k] = static_cast<float>(from[i + k]) * scale;
        for (; i < count16; ++i) samples[i] = static_cast<float>(from[i]) * scale;
        float* __restrict dst = out + 2 * done;
        // Clip data and the output buffer never overlap; telling the compiler lets it vectorise.
#if !defined(__clang__)
#pragma GCC ivdep
#endif
        for (int i = 0; i < m; ++i) {
            if constexpr (CHANNELS == 1) {
                const float s = samples[i];
                dst[2 * i] += gl * s;
                dst[2 * i + 1] += gr * s;
            } else {
                dst[2 * i] += gl * samples[2 * i];
                dst[2 * i + 1] += gr * samples[2 * i + 1];
            }
            if constexpr (RAMP) {
                gl += dl;
                gr += dr;
            }
        }
    }
    // Stored so that a ramp cut off by the loop point or the end of the buffer goes on from here.
    gain[0] = gl;
    gain[1] = gr;
    pos += n;
    if (pos >= frames) {
        if (loop)
            pos = 0;
        else
            active = false;
    }
    return n;
}

// Any other step: linear interpolation between neighbouring frames; across the loop point the
// next frame is the loop's first, past a one-shot's end it is silence.
template <int CHANNELS, bool RAMP>
int Voice::MixInterpolated(float* out, int count) {
    const float sc = scale;
    float gl = gain[0], gr = gain[1];
    const float dl = delta[0], dr = delta[1];
    const uint64_t whole = step >> 32;
    const uint64_t part = step & FRACTION_MASK;
    int i = 0;
    while (i < count) {
        const int64_t next = pos + 1 < frames ? pos + 1 : (loop ? 0 : -1);
        const float t = static_cast<float>(frac) * FRACTION_SCALE;
        if constexpr (CHANNELS == 1) {
            const float s0 = static_cast<float>(data[pos]) * sc;
            const float s1 = next >= 0 ? static_cast<float>(data[next]) * sc : 0.0f;
            const float s = s0 + (s1 - s0) * t;
            out[2 * i] += gl * s;
            out[2 * i + 1] += gr * s;
        } else {
            const float l0 = static_cast<float>(data[2 * pos]) * sc;
            const float r0 = static_cast<float>(data[2 * pos + 1]) * sc;
            const float l1 = next >= 0 ? static_cast<float>(data[2 * next]) * sc : 0.0f;
            const float r1 = next >= 0 ? static_cast<float>(data[2 * next + 1]) * sc : 0.0f;
            out[2 * i] += gl * (l0 + (l1 - l0) * t);
            out[2 * i + 1] += gr * (r0 + (r1 - r0) * t);
        }
        if constexpr (RAMP) {
            gl += dl;
            gr += dr;
        }
        // Counted before the end test, so the frame just mixed is included when a one-shot breaks
        // out.
        ++i;
        // Added in 64 bits so that the carry into whole frames survives. With a step of 1.5 and
        // frac at one half, frac wraps to 0 and pos moves by 1 + 1 = 2.
        const uint64_t f = static_cast<uint64_t>(frac) + part;
        frac = static_cast<uint32_t>(f);
        pos += static_cast<int64_t>(whole + (f >> 32));
        if (pos >= frames) {
            if (!loop) {
                active = false;
                break;
            }
            pos -= frames;
            // Still past the end only when one step is longer than the whole loop, so the division
            // is rarely paid for.
            if (pos >= frames) pos %= frames;
        }
    }
    gain[0] = gl;
    gain[1] = gr;
    return i;
}

// Silent voices (volume 0, muted) still move on, so a loop brought back in is still in step.
int Voice::Skip(int count) {
    // Does at once what count steps of MixInterpolated() would do to the position. The fraction is
    // below 2^32 and count below 2^31, so the product fits 64 bits. Three frames at step 1.5 from
    // 0 give a carry of 1 and frac one half, so pos is 3 + 1 = 4.
    const uint64_t f = static_cast<uint64_t>(frac) + (step & FRACTION_MASK) * static_cast<uint64_t>(count);
    frac = static_cast<uint32_t>(f);
    pos += static_cast<int64_t>((step >> 32) * static_cast<uint64_t>(count) + (f >> 32));
    if (pos >= frames) {
        if (!loop)
            active = false;
        else
            pos %= frames;
    }
    return count;
}

void Voice::Mix(float* out, int count) {
    int done = 0;
    while (done < count && active) {
        const bool ramp = rampLeft > 0;
        // A run stops where the ramp does: 512 frames with rampLeft at 200 become 200 ramped and
        // 312 at constant gain, those skipped if the ramp ended in silence.
        const int want = ramp ? std::min(count - done, rampLeft) : count - done;
        float* o = out + 2 * done;
        int n;
        // A fraction left over from another pitch rules out plain copying even at UNIT_STEP, since
        // each output frame then falls between two clip frames.
        const bool exact = step == UNIT_STEP && frac == 0;
        // Not during a ramp, because a fade-in begins with both gains at zero.
        if (!ramp && gain[0] == 0.0f && gain[1] == 0.0f)
            n = Skip(want);
        else if (exact && channels == 1)
            n = ramp ? MixExact<1, true>(o, want) : MixExact<1, false>(o, want);
        else if (exact)
            n = ramp ? MixExact<2, true>(o, want) : MixExact<2, false>(o, want);
        else if (channels == 1)
            n = ramp ? MixInterpolated<1, true>(o, want) : MixInterpolated<1, false>(o, want);
        else
            n = ramp ? MixInterpolated<2, true>(o, want) : MixInterpolated<2, false>(o, want);
        if (ramp) {
            rampLeft -= n;
            if (rampLeft == 0) {
                gain[0] = target[0];  // land exactly, whatever float steps added up to
                gain[1] = target[1];
                // A voice being stopped is switched off once its ramp has run out, so the ramp is
                // played first.
                if (stopping) active = false;
            }
        }
        done += n;
    }
    rendered += done;
}

}  // namespace bs
