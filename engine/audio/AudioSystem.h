#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/World.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

/// The sound device over the game's mixer: global volume, global pause and the voices the
/// AudioSources play on. Without a device (no driver, no sound card) it logs one line and
/// every source keeps its state silently; the game never stops for it.
class AudioSystem final : public Subsystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool deviceOpen() const { return m_open; }
    /// 0 silences everything, 1 is full; clamped.
    void setGlobalVolume(float v);
    float globalVolume() const { return m_volume; }
    /// The game's global pause; the mixer is also held while the game is suspended.
    void setPaused(bool paused);
    bool paused() const { return m_paused; }
    /// Whether the mixer is held now: the global pause or a suspended game.
    bool silenced() const { return m_paused || m_suspended; }
    void suspendChanged(bool suspended) override;

    // Voices, for AudioSource. A voice is a mixer channel plus a token, so a channel given
    // to another sound since is left alone.
    struct Voice {
        int channel = -1;
        uint64_t token = 0;
    };
    Voice start(const std::shared_ptr<AudioClip>& clip, bool loop, float volume);
    void stop(Voice v);
    void setVolume(Voice v, float volume);
    bool playing(Voice v) const;
    /// Mixer volume of a channel 0..128, for tests; -1 without a device.
    int channelVolume(int channel) const;
    /// The mixer's master volume 0..128, for tests; -1 without a device.
    int mixerVolume() const;

private:
    /// The clip as the device plays it (stereo at its rate), made at its first play; null
    /// for a clip that cannot play.
    const std::vector<int16_t>* chunk(const std::shared_ptr<AudioClip>& clip);
    bool owns(Voice v) const;
    void applyPause();

    struct Cached {
        std::weak_ptr<AudioClip> clip;
        std::vector<int16_t> pcm;
    };
    World& m_world;
    Mixer m_mixer;
    bool m_open = false;
    bool m_sdl = false;
    float m_volume = 1;
    bool m_paused = false;
    bool m_suspended = false;
    std::unordered_map<const AudioClip*, Cached> m_chunks;
    std::vector<uint64_t> m_tokens;
    uint64_t m_nextToken = 1;
};

} // namespace engine
