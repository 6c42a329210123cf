/*
 * Builds the inputs for the audio tests and measures their output. On the input side it assembles
 * WAV files byte by byte, including deliberately inconsistent ones, and makes clips with known
 * samples such as sines, impulses and constants. On the output side it renders a mixer by hand,
 * splits interleaved stereo into channels and reduces samples to a level, peak, frequency or
 * largest jump. The sample encoders produce bare bytes, which become a file once WavBuilder wraps
 * them in headers.
 */
#include "AudioTestUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace bs::test {
namespace {

// Low byte first, as WAV requires: 0x1234 becomes 34 12. Bits above the low 16 are dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void Append(std::vector<uint8_t>& b, const std::vector<uint8_t>& more) {
    for (uint8_t x : more) b.push_back(x);
}
// Copies exactly four characters, so shorter names need their padding spaces, as in "fmt ".
void AppendTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> c;
    AppendTag(c, tag);
    Put32(c, static_cast<uint32_t>(body.size()));
    Append(c, body);
    // RIFF chunks start on even offsets. The pad byte is not counted in the size field: a 3-byte
    // body declares 3 but takes 12 bytes with its header.
    if (body.size() & 1) c.push_back(0);
    return c;
}

std::vector<uint8_t> WavBuilder::Build() const {
    std::vector<uint8_t> fmt;
    // A negative blockAlign means derive it: 2 channels of 16 bits give 4. An explicit value goes
    // into the header unchecked and also sets the byte rate.
    const int align = blockAlign >= 0 ? blockAlign : channels * bits / 8;
    Put16(fmt, extensible ? 0xFFFE : format);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * static_cast<uint32_t>(align));
    Put16(fmt, static_cast<uint32_t>(align));
    Put16(fmt, bits);
    if (extensible) {
        // The extension's size in bytes: 2 for the valid bits, 4 for the speaker mask, 2 for the
        // real format code and 14 for the tail. The format field above holds only the extensible
        // marker.
        Put16(fmt, 22);
        Put16(fmt, bits);
        Put32(fmt, channels == 1 ? 0x4 : 0x3);
        Put16(fmt, format);
        const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        for (uint8_t x : tail) fmt.push_back(x);
    }
    std::vector<uint8_t> fmtChunk;
    AppendTag(fmtChunk, "fmt ");
    const uint32_t declaredFmt = extensible ? 40 : fmtSize;
    Put32(fmtChunk, declaredFmt);
    // Pads with zeros or cuts to match the declared size. The plain fields take 16 bytes, so a
    // fmtSize of 18 adds two zeros and 14 loses the bits field; the extensible form is already 40.
    fmt.resize(declaredFmt, 0);
    Append(fmtChunk, fmt);

    std::vector<uint8_t> body;
    AppendTag(body, "WAVE");
    // These are appended as they stand, so each must already carry its tag, size and padding, as
    // Chunk returns them.
    for (auto& c : chunksBeforeFmt) Append(body, c);
    if (!omitFmt) Append(body, fmtChunk);
    for (auto& c : chunksBeforeData) Append(body, c);
    if (!omitData) {
        AppendTag(body, "data");
        // The override changes only the declared size; the bytes that follow stay the same, which
        // gives a truncated or understated data chunk.
        Put32(body, dataSizeOverride >= 0 ? static_cast<uint32_t>(dataSizeOverride) : static_cast<uint32_t>(data.size()));
        Append(body, data);
    }
    std::vector<uint8_t> out;
    AppendTag(out, "RIFF");
    // Counts everything after this field, and follows the bytes really written even when the data
    // size is overridden.
    Put32(out, static_cast<uint32_t>(body.size()));
    Append(out, body);
    return out;
}

std::vector<uint8_t> Pcm16(const std::vector<float>& samples) {
    std::vector<uint8_t> b;
    // Expects samples within -1..1, giving -32767..32767. Nothing is clamped: 1.5 would wrap round
    // to a negative value.
    for (float s : samples) Put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
    return b;
}

std::vector<uint8_t> Pcm24(const std::vector<float>& samples) {
    std::vector<uint8_t> b;
    for (float s : samples) {
        const auto v = static_cast<int32_t>(std::lround(s * 8388607.0f));
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        b.push_back(static_cast<uint8_t>((v >> 16) & 0xFF));
    }
    return b;
}

std::vector<uint8_t> Float32(const std::vector<float>& samples) {
    std::vector<uint8_t> b(samples.size() * 4);
    // Copies the floats in the host's byte order, which matches WAV on little-endian machines.
    std::memcpy(b.data(), samples.data(), b.size());
    return b;
}

std::vector<uint8_t> ReadFixture(const std::string& name) {
    const std::string path = std::string(BS_SOURCE_DIR) + "/tests/engine/audio/data/" + name;
    std::ifstream in(path, std::ios::binary);
    // Throwing names the missing path in the failure, where empty bytes would look like a decoder
    // error.
    if (!in) throw std::runtime_error("missing fixture " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<float> Sine(double hz, double seconds, float amplitude, int rate, int channels) {
    // Rounded, so a product that lands just under a whole number doesn't lose a frame.
    const auto frames = static_cast<size_t>(std::llround(seconds * rate));
    std::vector<float> s(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        const float v = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c) s[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
    }
    return s;
}

ClipPtr SineClip(double hz, double seconds, float amplitude, int rate, int channels) {
    return AudioClip::Create("sine", Sine(hz, seconds, amplitude, rate, channels), channels, rate);
}

// The clip is mono, so positions are plain frame indices; each must be at least 0 and below the
// frame count, as they are not checked.
ClipPtr ImpulseClip(int64_t frames, const std::vector<int64_t>& at, float height) {
    std::vector<float> s(static_cast<size_t>(frames), 0.0f);
    for (int64_t i : at) s[static_cast<size_t>(i)] = height;
    return AudioClip::Create("impulses", std::move(s), 1, 48000);
}

ClipPtr ConstantClip(int64_t frames, float value, int channels) {
    return AudioClip::Create("constant", std::vector<float>(static_cast<size_t>(frames * channels), value), channels,
                             48000);
}

// Closes the mixer's frame before rendering, so one call stands for one game frame. The result is
// interleaved stereo, two floats per frame.
std::vector<float> Step(Mixer& mixer, int frames) {
    mixer.EndFrame();
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    mixer.Render(out.data(), frames);
    return out;
}

std::vector<float> Channel(const std::vector<float>& stereo, int channel) {
    std::vector<float> c(stereo.size() / 2);
    for (size_t i = 0; i < c.size(); ++i) c[i] = stereo[2 * i + static_cast<size_t>(channel)];
    return c;
}

// The start is an index into the samples, not a frame or a time. A start at or past the end gives
// 0 instead of dividing by zero.
double Rms(const std::vector<float>& s, size_t from) {
    double sum = 0;
    for (size_t i = from; i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
    return s.size() > from ? std::sqrt(sum / static_cast<double>(s.size() - from)) : 0.0;
}

float Peak(const std::vector<float>& s, size_t from) {
    float p = 0;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

// Counts rising crossings only, one per cycle, and divides by the time between the first and the
// last, so partial cycles at the ends don't matter. Ten cycles over 480 samples at 48000 give 1000
// Hz. Fewer than two crossings give 0.
double ZeroCrossingHz(const std::vector<float>& s, int rate, size_t from) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            // Places the crossing between samples by linear interpolation: -0.25 at index 10 and
            // 0.75 at 11 give 10.25.
            const double t = static_cast<double>(i - 1) + s[i - 1] / static_cast<double>(s[i - 1] - s[i]);
            if (first < 0) first = t;
            else ++crossings;
            last = t;
        }
    }
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

// A click shows up as a large jump between neighbours. Pass a single channel, since interleaved
// stereo would compare left with right.
float MaxStep(const std::vector<float>& s) {
    float m = 0;
    for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

// Creates the folder when needed but leaves existing files alone, so a file from an earlier run
// may still be at this path.
std::string TempPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(BS_BUILD_DIR) / "test-tmp" / "audio";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

}  // namespace bs::test
