#include "engine/audio/Resample.h"

#include <soxr.h>

#include <algorithm>
#include <array>
#include <new>
#include <numeric>
#include <stdexcept>

#include "engine/audio/AudioFormat.h"

namespace bs {
namespace {

// How far the filter reaches on each side of a frame, in frames of the lower of the two rates. Its
// impulse response falls below 1e-7 within about 110 such frames at every ratio from 1 kHz to
// 768 kHz; twice that leaves a margin.
constexpr int64_t FILTER_REACH = 256;

// Frames per round trip through the converter's output buffer.
constexpr size_t CHUNK_FRAMES = 2048;

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// One libsoxr converter fed in pieces; of what it produces it keeps the frames from `skip` on until
// `out` is full.
class Converter {
public:
    Converter(int64_t inFrames, int64_t outFrames, int channels, std::span<float> out, int64_t skip)
        : channels_(channels), out_(out), skip_(skip) {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);  // the loader's thread, no pool
        soxr_error_t error = nullptr;
        soxr_ = soxr_create(double(inFrames), double(outFrames), unsigned(channels), &error, &io, &quality, &runtime);
        // The arguments are checked by Resample, so what is left to fail is memory.
        if (error || !soxr_) throw std::bad_alloc();
    }
    ~Converter() { soxr_delete(soxr_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Full() const { return done_ == FramesWanted(); }

    void Push(std::span<const float> in) {
        const float* at = in.data();
        size_t left = in.size() / size_t(channels_);
        while (left > 0 && !Full()) {
            size_t used = 0;
            const size_t made = Process(at, left, &used);
            if (used == 0 && made == 0) break;  // cannot happen with room for output; never spin
            at += used * size_t(channels_);
            left -= used;
        }
    }

    // Drains the filter: the input ends here (libsoxr pads it with silence).
    void Finish() {
        while (!Full())
            if (Process(nullptr, 0, nullptr) == 0) break;
    }

private:
    int64_t FramesWanted() const { return int64_t(out_.size()) / channels_; }

    size_t Process(const float* in, size_t frames, size_t* used) {
        size_t made = 0;
        if (soxr_process(soxr_, in, frames, used, chunk_.data(), CHUNK_FRAMES, &made)) throw std::bad_alloc();
        Keep(made);
        return made;
    }

    void Keep(size_t made) {
        int64_t first = 0;
        if (skip_ > 0) {
            first = std::min<int64_t>(skip_, int64_t(made));
            skip_ -= first;
        }
        const int64_t take = std::min<int64_t>(int64_t(made) - first, FramesWanted() - done_);
        std::copy_n(chunk_.begin() + first * channels_, take * channels_, out_.begin() + done_ * channels_);
        done_ += take;
    }

    soxr_t soxr_ = nullptr;
    int channels_;
    std::span<float> out_;
    int64_t skip_;
    int64_t done_ = 0;
    std::array<float, CHUNK_FRAMES * 2> chunk_{};
};

}  // namespace

int64_t ResampledFrames(int64_t frames, int fromRate, int toRate) {
    // Rounded to nearest, in integers so equal inputs always give equal lengths.
    return (frames * toRate + fromRate / 2) / fromRate;
}

std::vector<float> Resample(std::span<const float> samples, int channels, int fromRate, int toRate) {
    if (channels < 1 || channels > 2 || fromRate <= 0 || toRate <= 0)
        throw std::invalid_argument("Resample: 1 or 2 channels and positive rates");
    const int64_t inFrames = int64_t(samples.size()) / channels;
    const std::span<const float> whole = samples.first(size_t(inFrames * channels));
    const int64_t outFrames = fromRate == toRate ? inFrames : ResampledFrames(inFrames, fromRate, toRate);
    if (outFrames == inFrames) return {whole.begin(), whole.end()};
    if (outFrames == 0) return {};

    // The clip is one period: the converter sees its tail before it and its head after it. The
    // lead-in is a whole number of steps (inStep input frames make exactly outStep output frames),
    // so the output from `skip` on starts exactly on the clip's first frame.
    const int64_t common = std::gcd(inFrames, outFrames);
    const int64_t inStep = inFrames / common;
    const int64_t outStep = outFrames / common;
    const int64_t reach = FILTER_REACH * std::max<int64_t>(1, CeilDiv(inFrames, outFrames));
    const int64_t leadIn = CeilDiv(reach, inStep) * inStep;
    const int64_t skip = leadIn / inStep * outStep;

    std::vector<float> out(size_t(outFrames * channels));
    Converter converter(inFrames, outFrames, channels, out, skip);
    // Frames -leadIn .. inFrames + reach of the clip repeated forever, in runs that need no copy.
    int64_t at = (inFrames - leadIn % inFrames) % inFrames;
    for (int64_t left = leadIn + inFrames + reach; left > 0 && !converter.Full();) {
        const int64_t run = std::min(left, inFrames - at);
        converter.Push(whole.subspan(size_t(at * channels), size_t(run * channels)));
        left -= run;
        at = (at + run) % inFrames;
    }
    converter.Finish();
    // A band-limited step rings past its level: at full-scale steps that would leave the range
    // every decoded sample keeps.
    for (float& s : out) s = SaneSample(s);
    return out;
}

}  // namespace bs
