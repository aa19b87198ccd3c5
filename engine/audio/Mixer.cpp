/*
 * Mixes 16-bit stereo sounds into the buffers an SDL device asks for. The main thread claims and
 * changes slots in a channel table under the device's lock, while SDL's thread calls fill, which
 * hands the buffer to mix. A slot with null pcm is free: play takes the first one, and a halt or
 * the end of an unlooped sound frees it. Call open before play, since open sizes the table and
 * close empties it.
 */
#include "engine/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

// Holds the device's callback off the channels while the main thread changes them.
class Mixer::Lock {
public:
    explicit Lock(const Mixer& m) : m_device(m.m_device) {
        // Device 0 means none is open, so no callback can run and there is nothing to hold off.
        if (m_device)
            SDL_LockAudioDevice(m_device);
    }
    ~Lock() {
        if (m_device)
            SDL_UnlockAudioDevice(m_device);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID m_device;
};

Mixer::~Mixer() {
    close();
}

bool Mixer::open(int rate, int channels) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Mixer::fill;
    want.userdata = this;
    // Filled before the device opens, so the callback never meets a table being resized.
    m_channels.assign(size_t(std::max(1, channels)), Channel{});
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!m_device)
        return false;
    // SDL opens a device paused; the callback starts running here.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void Mixer::close() {
    // Closing first ends the callback, so nothing walks the channels as they are cleared.
    if (m_device)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_channels.clear();
}

int Mixer::play(const int16_t* pcm, size_t frames, bool loop, int volume, bool paused) {
    Lock lock(*this);
    for (size_t i = 0; i < m_channels.size(); ++i)
        if (!m_channels[i].pcm) {
            m_channels[i] = {pcm, frames, 0, loop, paused, std::clamp(volume, 0, kMaxVolume)};
            return int(i);
        }
    return -1;
}

void Mixer::halt(int channel) {
    Lock lock(*this);
    if (channel >= 0 && size_t(channel) < m_channels.size())
        m_channels[size_t(channel)] = {};
}

void Mixer::haltSamples(const int16_t* pcm) {
    Lock lock(*this);
    // No early exit, as several channels may share the same samples. Once the lock is released,
    // mix no longer reads them.
    for (Channel& c : m_channels)
        if (c.pcm == pcm)
            c = {};
}

void Mixer::setVolume(int channel, int volume) {
    Lock lock(*this);
    if (channel >= 0 && size_t(channel) < m_channels.size())
        m_channels[size_t(channel)].volume = std::clamp(volume, 0, kMaxVolume);
}

int Mixer::volume(int channel) const {
    Lock lock(*this);
    return channel >= 0 && size_t(channel) < m_channels.size() ? m_channels[size_t(channel)].volume
                                                               : -1;
}

void Mixer::setPaused(int channel, bool paused) {
    Lock lock(*this);
    if (channel >= 0 && size_t(channel) < m_channels.size())
        m_channels[size_t(channel)].paused = paused;
}

void Mixer::setAllPaused(bool paused) {
    Lock lock(*this);
    for (Channel& c : m_channels)
        c.paused = paused;
}

bool Mixer::busy(int channel) const {
    Lock lock(*this);
    return channel >= 0 && size_t(channel) < m_channels.size() &&
           m_channels[size_t(channel)].pcm != nullptr;
}

void Mixer::setMasterVolume(int volume) {
    Lock lock(*this);
    m_master = std::clamp(volume, 0, kMaxVolume);
}

int Mixer::masterVolume() const {
    Lock lock(*this);
    return m_master;
}

void Mixer::fill(void* self, std::uint8_t* stream, int bytes) {
    // A stereo frame is 4 bytes, so 4096 bytes make 1024 frames.
    static_cast<Mixer*>(self)->mix(reinterpret_cast<int16_t*>(stream),
                                   size_t(std::max(0, bytes)) / (2 * sizeof(int16_t)));
}

// Runs on the device's thread, under the device's lock.
void Mixer::mix(int16_t* out, size_t frames) {
    m_sum.assign(frames * 2, 0);
    for (Channel& c : m_channels) {
        if (!c.pcm || c.paused)
            continue;
        // The pcm test stops a sound that ended inside this buffer; the rest stays silent.
        for (size_t f = 0; f < frames && c.pcm; ++f) {
            m_sum[f * 2] += c.pcm[c.at * 2] * c.volume;
            m_sum[f * 2 + 1] += c.pcm[c.at * 2 + 1] * c.volume;
            if (++c.at < c.frames)
                continue;
            c.at = 0;
            if (!c.loop)
                c = {};
        }
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        // Dividing by 128 * 128 undoes both volumes: a sample of 10000 at volume 64 and master 64
        // comes out as 2500. The product needs 64 bits, and clamping keeps loud sums from
        // wrapping.
        const int64_t v = int64_t(m_sum[i]) * m_master / (kMaxVolume * kMaxVolume);
        out[i] = int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
    }
}

} // namespace engine
