#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

/// Plays one clip (looping or not) plus any number of one-shots on top. The state is kept
/// here whether or not a sound device exists, so tests read what would be heard.
/// Disabling the component stops everything; enabling it plays `clip` when playOnAwake.
/// Playback runs on real time (a paused game keeps its music) and holds still while the
/// AudioSystem is paused. Assigning another clip while one plays stops it.
class AudioSource final : public Component {
public:
    using Component::Component;
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = true;

    /// Starts `clip` from the beginning (replacing what this source played, not its
    /// one-shots). Ignored with a warning while the component is not active and enabled.
    void play();
    void stop();
    /// Plays `shot` once at volume x volumeScale, leaving the main clip alone.
    void playOneShot(std::shared_ptr<AudioClip> shot, float volumeScale = 1);

    /// The main clip plays (one-shots do not count).
    bool isPlaying() const { return m_playing != nullptr; }
    const AudioClip* playingClip() const { return m_playing.get(); }
    /// Seconds into the playing clip.
    float time() const { return m_time; }
    int activeOneShots() const { return int(m_shots.size()); }
    /// One-shots started since the component was created.
    int oneShotsFired() const { return m_shotsFired; }
    const AudioClip* lastOneShot() const { return m_lastShot.get(); }
    /// What a listener hears of the main clip: volume times the global volume (0 while
    /// paused or not playing).
    float audibleVolume() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    using Voice = AudioSystem::Voice;
    struct Shot {
        std::shared_ptr<AudioClip> clip;
        float time = 0;
        float scale = 1;
        Voice voice;
    };
    AudioSystem* system() const;
    void stopVoice(Voice& v);

    std::shared_ptr<AudioClip> m_playing;
    bool m_playingLoop = false;
    float m_time = 0;
    float m_appliedVolume = -1;
    Voice m_voice;
    std::vector<Shot> m_shots;
    std::shared_ptr<AudioClip> m_lastShot;
    int m_shotsFired = 0;
};

} // namespace engine
