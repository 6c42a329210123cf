#pragma once
#include <cstdint>
#include <string>

namespace bs {

class Mixer;

// The sound card: SDL's audio callback pulls 48 kHz stereo float from a Mixer on SDL's audio
// thread. The only file in the engine that talks to SDL audio.
class AudioDevice {
public:
    static constexpr int DEFAULT_BUFFER_FRAMES = 512;

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output (or the named SDL audio driver, e.g. "dummy") and starts playing.
    // False, with the reason in Error(), when there is no usable device. The mixer must outlive
    // the open device.
    bool Open(Mixer& mixer, const std::string& driver = {}, int bufferFrames = DEFAULT_BUFFER_FRAMES);
    void Close();
    bool IsOpen() const { return _device != 0; }
    void SetPaused(bool paused);
    // Keeps `seconds` of sound queued for a while where the frame thread feeds the output (the page);
    // SDL's callback pulls on its own thread and needs nothing.
    void RideOver(double seconds);

    const std::string& Error() const { return _error; }
    const std::string& DriverName() const { return _driver; }
    int BufferFrames() const { return _bufferFrames; }
    int SampleRate() const { return _rate; }

private:
    static void Callback(void* user, uint8_t* stream, int bytes);

    uint32_t _device = 0;
    bool _ownsSubsystem = false;
    Mixer* _mixer = nullptr;
    std::string _error;
    std::string _driver;
    int _bufferFrames = 0;
    int _rate = 0;
};

}  // namespace bs
