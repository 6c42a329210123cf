/*
 * Turns WAV bytes into an AudioClip. Once the header is parsed and the length checked, 16-bit PCM
 * that needs no rate change is copied directly; other input goes through floats, is passed through
 * SaneSample and, if the rates differ, resampled.
 */
#include "engine/audio/WavDecoder.h"

#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/Resample.h"
#include "engine/content/WavFile.h"

namespace bs {

static_assert(content::MIN_WAV_RATE == MIN_CLIP_RATE && content::MAX_WAV_RATE == MAX_CLIP_RATE,
              "a WAV file and an Ogg stream take the same rates");

ClipResult DecodeWav(std::span<const uint8_t> bytes, const std::string& source, int targetRate) {
    Result<content::WavLayout> parsed = content::ParseWav(bytes, source);
    if (!parsed) return std::move(parsed).error();
    // `format.data` points into `bytes`, so the caller's buffer must outlive the sample copy
    // below.
    const content::WavLayout& format = *parsed;
    const size_t frames = format.Frames();
    // Frames() counts whole frames only: 3 data bytes of 16-bit stereo (blockAlign 4) also end
    // here.
    if (frames == 0) return Error::In(ErrorKind::Format, source, "the 'data' chunk holds no audio frames");
    // Must precede the allocations below, which are sized by the frame count.
    if (std::string error = CheckClipLength(frames, format.rate); !error.empty())
        return Error::In(ErrorKind::Unsupported, source, error);
    if (format.code == content::WAV_PCM && format.bits == 16 && (targetRate <= 0 || targetRate == format.rate)) {
        // The game's own files: kept as they are, without a float copy on the way.
        std::vector<int16_t> pcm(frames * size_t(format.channels));
        const uint8_t* p = format.data.data();
        const size_t stride = size_t(format.blockAlign) / size_t(format.channels);
        // Counts samples, not frames. Joining the bytes by hand works on any host byte order: FF
        // FF becomes -1.
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = int16_t(uint16_t(p[i * stride] | (uint16_t(p[i * stride + 1]) << 8)));
        return AudioClip::Create(ClipNameFromPath(source), std::move(pcm), format.channels, format.rate);
    }
    std::vector<float> samples = content::WavToFloat(format);
    for (float& s : samples) s = SaneSample(s);
    int rate = format.rate;
    if (targetRate > 0 && targetRate != rate) {
        samples = Resample(samples, format.channels, rate, targetRate);
        // Keeps the rate matched to the resampled data, for the error text and the clip.
        rate = targetRate;
        if (samples.empty())
            return Error::In(ErrorKind::Format, source,
                             "too short: no audio frame is left at " + std::to_string(rate) + " Hz");
    }
    return AudioClip::Create(ClipNameFromPath(source), std::move(samples), format.channels, rate);
}

}  // namespace bs
