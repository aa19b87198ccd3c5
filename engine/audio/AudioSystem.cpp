/*
 * Plays clips on mixer channels from cached stereo copies at the device rate. start gets the
 * samples from chunk, asks the mixer for a channel and returns a Voice, which pairs that channel
 * with a fresh token. stop, setVolume and playing act on a Voice only while its token still stands
 * on the channel. Without a device m_open stays false: nothing sounds, but volume and pause
 * settings are still remembered.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

static constexpr int kRate = 44100;
static constexpr int kChannels = 32;

AudioSystem::AudioSystem(World& world) : m_world(world) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_world.log().warning(std::string("Audio: no audio device (") + SDL_GetError() +
                              "); the game goes on without sound");
        return;
    }
    // Kept apart from m_open: when the mixer fails to open, the destructor still has to quit the
    // SDL subsystem started here.
    m_sdl = true;
    if (!m_mixer.open(kRate, kChannels)) {
        m_world.log().warning(std::string("Audio: no audio device (") + SDL_GetError() +
                              "); the game goes on without sound");
        return;
    }
    m_open = true;
    // Token 0 marks a channel without an owner, as stop leaves it.
    m_tokens.assign(kChannels, 0);
}

AudioSystem::~AudioSystem() {
    m_mixer.close(); // before the samples it plays go
    if (m_sdl)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::setGlobalVolume(float v) {
    // std::clamp lets NaN through, and rounding it gives no usable number, so it counts as
    // silence.
    m_volume = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
    if (m_open)
        m_mixer.setMasterVolume(int(std::lround(m_volume * Mixer::kMaxVolume)));
}

void AudioSystem::setPaused(bool paused) {
    m_paused = paused;
    applyPause();
}

void AudioSystem::suspendChanged(bool suspended) {
    m_suspended = suspended;
    applyPause();
}

void AudioSystem::applyPause() {
    if (!m_open)
        return;
    // start passes the same silenced() to the mixer, so a new voice agrees with those already
    // there.
    m_mixer.setAllPaused(silenced());
}

const std::vector<int16_t>* AudioSystem::chunk(const std::shared_ptr<AudioClip>& clip) {
    // Forget clips that died, so their samples do not pile up.
    for (auto it = m_chunks.begin(); it != m_chunks.end();) {
        // This has to come before the lookup: the cache is keyed by address, and a new clip may
        // sit where a dead one was and would get its samples.
        if (it->second.clip.expired()) {
            // The mixer may still be reading these samples, so it is halted before erase frees
            // them.
            m_mixer.haltSamples(it->second.pcm.data());
            it = m_chunks.erase(it);
        } else {
            ++it;
        }
    }
    auto it = m_chunks.find(clip.get());
    if (it != m_chunks.end())
        return &it->second.pcm;
    if (clip->channels < 1 || clip->channels > 2 || clip->sampleRate <= 0 || clip->frames() == 0)
        return nullptr;
    // The device runs stereo at kRate: convert once (linear resampling is fine for the
    // synthesised clips, which are made at that rate anyway).
    Cached c;
    c.clip = clip;
    size_t inFrames = clip->frames();
    // 1000 frames at 22050 Hz become 2000 frames, stored as 4000 samples.
    size_t outFrames = clip->sampleRate == kRate
                           ? inFrames
                           : size_t(double(inFrames) * kRate / double(clip->sampleRate));
    c.pcm.resize(outFrames * 2);
    if (clip->sampleRate == kRate) {
        // The synthesised clips' case: copied as they are (mono to both sides), with no
        // resampling arithmetic over a whole piece of music before it starts.
        if (clip->channels == 2)
            std::copy(clip->samples.begin(), clip->samples.end(), c.pcm.begin());
        else
            for (size_t f = 0; f < outFrames; ++f)
                c.pcm[f * 2] = c.pcm[f * 2 + 1] = clip->samples[f];
    } else {
        for (size_t f = 0; f < outFrames; ++f) {
            double src = double(f) * clip->sampleRate / kRate;
            // Output frame 3 of a 22050 Hz clip falls at source 1.5: halfway between frames 1 and
            // 2. Both indices are capped at the last frame, so the end of the clip repeats it
            // instead of reading past it.
            size_t i0 = std::min(inFrames - 1, size_t(src));
            size_t i1 = std::min(inFrames - 1, i0 + 1);
            float t = float(src - double(i0));
            for (int ch = 0; ch < 2; ++ch) {
                // A mono clip feeds its one channel to both sides.
                int sc = clip->channels == 2 ? ch : 0;
                float a = clip->samples[i0 * size_t(clip->channels) + size_t(sc)];
                float b = clip->samples[i1 * size_t(clip->channels) + size_t(sc)];
                c.pcm[f * 2 + size_t(ch)] = int16_t(std::lround(a + (b - a) * t));
            }
        }
    }
    return &m_chunks.emplace(clip.get(), std::move(c)).first->second.pcm;
}

AudioSystem::Voice AudioSystem::start(const std::shared_ptr<AudioClip>& clip, bool loop,
                                      float volume) {
    if (!m_open || !clip)
        return {};
    const std::vector<int16_t>* pcm = chunk(clip);
    if (!pcm)
        return {};
    const int volumeOf = int(std::lround(std::clamp(volume, 0.f, 1.f) * float(Mixer::kMaxVolume)));
    // The mixer counts frames, and the cached samples are always stereo, hence half the size.
    const int ch = m_mixer.play(pcm->data(), pcm->size() / 2, loop, volumeOf, silenced());
    if (ch < 0 || ch >= int(m_tokens.size()))
        return {};
    // The new token disowns the channel's earlier voice: after {5, 7} gives way to {5, 8}, a late
    // stop of the first cannot cut off the second.
    m_tokens[size_t(ch)] = m_nextToken++;
    return {ch, m_tokens[size_t(ch)]};
}

bool AudioSystem::owns(Voice v) const {
    return m_open && v.channel >= 0 && v.channel < int(m_tokens.size()) &&
           m_tokens[size_t(v.channel)] == v.token;
}

void AudioSystem::stop(Voice v) {
    if (!owns(v))
        return;
    m_mixer.halt(v.channel);
    // Clearing the token makes a second stop of the same voice do nothing.
    m_tokens[size_t(v.channel)] = 0;
}

void AudioSystem::setVolume(Voice v, float volume) {
    if (owns(v))
        m_mixer.setVolume(v.channel,
                          int(std::lround(std::clamp(volume, 0.f, 1.f) * Mixer::kMaxVolume)));
}

bool AudioSystem::playing(Voice v) const {
    // A sound that has run out keeps its token until the channel is used again, so ownership alone
    // does not mean it is heard.
    return owns(v) && m_mixer.busy(v.channel);
}

int AudioSystem::channelVolume(int channel) const {
    // -1 means there is no reading, which a real volume of 0 must not be confused with.
    if (!m_open || channel < 0 || channel >= int(m_tokens.size()))
        return -1;
    return m_mixer.volume(channel);
}

int AudioSystem::mixerVolume() const {
    return m_open ? m_mixer.masterVolume() : -1;
}

} // namespace engine
