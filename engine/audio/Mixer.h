#pragma once

#include <cstdint>
#include <vector>

// The game's mixer over one SDL audio device: channels of 16-bit stereo samples at the
// device's rate, each with its volume, looping and pause, summed with a master volume. It
// is all the game asks of a mixer, so no mixing library (and none of the decoders one loads)
// is opened at start.
namespace engine {

class Mixer final {
public:
    static constexpr int kMaxVolume = 128;

    /// Opens the default device at `rate`, stereo, 16-bit; false with SDL's error when it
    /// cannot (SDL converts when the device runs otherwise).
    bool open(int rate, int channels);
    void close();
    ~Mixer();

    /// Plays `frames` stereo frames from `pcm` (kept by the caller until the channel stops)
    /// on a free channel, paused when `paused`; -1 when every channel is busy.
    int play(const int16_t* pcm, size_t frames, bool loop, int volume, bool paused);
    void halt(int channel);
    /// Halts every channel playing these samples, before they are freed.
    void haltSamples(const int16_t* pcm);
    void setVolume(int channel, int volume);
    int volume(int channel) const;
    void setPaused(int channel, bool paused);
    void setAllPaused(bool paused);
    /// Playing or paused, not yet at its end.
    bool busy(int channel) const;
    void setMasterVolume(int volume);
    int masterVolume() const;

private:
    struct Channel {
        const int16_t* pcm = nullptr; // null: free
        size_t frames = 0;
        size_t at = 0;
        bool loop = false;
        bool paused = false;
        int volume = kMaxVolume;
    };
    static void fill(void* self, std::uint8_t* stream, int bytes);
    void mix(int16_t* out, size_t frames);
    class Lock;

    std::uint32_t m_device = 0; // SDL_AudioDeviceID, kept out of the header
    std::vector<Channel> m_channels;
    int m_master = kMaxVolume;
    std::vector<int32_t> m_sum;
};

} // namespace engine
