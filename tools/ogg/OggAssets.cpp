/*
 * Builds an asset tree with its WAV sounds encoded as Ogg Vorbis and its other files copied.
 * ConvertAssets walks the source once, copying other files as it meets them and putting the WAVs
 * on a list, then has workers encode that list. Each worker uses IsLoop on the relative path to
 * choose the coding mode before calling EncodeWavFile.
 */
#include "tools/ogg/OggAssets.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <vector>

#include "engine/content/WavFile.h"
#include "engine/io/AtomicFile.h"
#include "tools/EachSound.h"

namespace bs::ogg {
namespace fs = std::filesystem;

std::vector<uint8_t> EncodeWavFile(const fs::path& wav, const VorbisOptions& options) {
    const content::WavAudio audio = OrThrow(content::ReadWav(wav));
    std::vector<float> samples(audio.samples.size());
    // Scales 16-bit samples to -1.0 up to just under 1.0: -32768 gives exactly -1.0.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(audio.samples[i]) / 32768.0f;
    return EncodeVorbis(samples, 1, audio.sampleRate, options);
}

// Compares whole path components, so "audio/loops/a.wav" matches but "audio/loops2/a.wav" does
// not.
bool IsLoop(const fs::path& relative) {
    auto it = relative.begin();
    return it != relative.end() && *it == "audio" && ++it != relative.end() && *it == "loops";
}

ConversionReport ConvertAssets(const fs::path& from, const fs::path& to, const VorbisOptions& options, int threads,
                               const fs::path& only) {
    if (!fs::is_directory(from / only)) throw std::runtime_error((from / only).string() + " is not a folder");
    std::vector<fs::path> sounds;
    ConversionReport report;
    for (auto it = fs::recursive_directory_iterator(from / only); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        // Relative to the root even when `only` narrows the walk, since IsLoop and the mirrored
        // path need the leading folders.
        const fs::path relative = fs::relative(it->path(), from);
        // Done for WAVs too, so the folders exist before a worker saves into them.
        fs::create_directories((to / relative).parent_path());
        if (relative.extension() == ".wav") {
            sounds.push_back(relative);
            continue;
        }
        fs::copy_file(it->path(), to / relative, fs::copy_options::overwrite_existing);
        ++report.otherFiles;
    }
    std::sort(sounds.begin(), sounds.end());

    std::atomic<uint64_t> wavBytes{0}, oggBytes{0};
    tools::ConvertEachSound(sounds, threads, [&](const fs::path& relative) {
        // Each call changes its own copy, as the options are shared between workers.
        VorbisOptions mine = options;
        mine.loop = IsLoop(relative);
        const std::vector<uint8_t> ogg = EncodeWavFile(from / relative, mine);
        fs::path target = to / relative;
        target.replace_extension(".ogg");
        OrThrow(AtomicFile::Save(target.string(), ogg));
        std::error_code ec;
        fs::remove(to / relative, ec);
        wavBytes += fs::file_size(from / relative);
        oggBytes += ogg.size();
    });
    report.sounds = sounds.size();
    report.wavBytes = wavBytes;
    report.oggBytes = oggBytes;
    return report;
}

}  // namespace bs::ogg
