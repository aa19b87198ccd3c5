/*
 * Keeps the state of one main clip and its overlapping one-shots on a clock of its own, and
 * mirrors it to mixer voices when there is an AudioSystem. Starting copies the public settings
 * into private state; Update compares the two, passes on what changed, advances the clock and
 * drops what has run out. That clock decides when a clip is over, so the logic is the same without
 * a device.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSource::~AudioSource() {
    if (auto* s = system()) {
        s->stop(m_voice);
        for (auto& shot : m_shots)
            s->stop(shot.voice);
    }
}

AudioSystem* AudioSource::system() const {
    return world().subsystem<AudioSystem>();
}

void AudioSource::stopVoice(Voice& v) {
    if (auto* s = system())
        s->stop(v);
    // With the handle cleared, a second stop finds channel -1 and does nothing.
    v = {};
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        log().warning("AudioSource on \"" + gameObject().name + "\": cannot play while disabled");
        return;
    }
    stopVoice(m_voice);
    m_playing = clip;
    m_time = 0;
    m_playingLoop = loop;
    m_appliedVolume = volume;
    if (!m_playing)
        return;
    if (auto* s = system())
        m_voice = s->start(m_playing, loop, volume);
}

void AudioSource::stop() {
    stopVoice(m_voice);
    m_playing.reset();
    m_time = 0;
}

// The volume is fixed here: a later change of `volume` reaches only the main voice. With volume
// 0.5 and scale 0.5 the shot starts at 0.25.
void AudioSource::playOneShot(std::shared_ptr<AudioClip> shot, float volumeScale) {
    if (!shot || !isActiveAndEnabled())
        return;
    Shot s;
    s.clip = std::move(shot);
    s.scale = volumeScale;
    if (auto* sys = system())
        s.voice = sys->start(s.clip, false, volume * volumeScale);
    m_lastShot = s.clip;
    ++m_shotsFired;
    m_shots.push_back(std::move(s));
}

float AudioSource::audibleVolume() const {
    auto* s = system();
    if (!m_playing || (s && s->paused()))
        return 0;
    return std::clamp(volume, 0.f, 1.f) * (s ? s->globalVolume() : 1.f);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip)
        play();
}

void AudioSource::OnDisable() {
    stop();
    for (auto& shot : m_shots)
        stopVoice(shot.voice);
    m_shots.clear();
}

void AudioSource::Update() {
    auto* sys = system();
    // Checked ahead of the pause, so a clip swapped while paused still ends the old one.
    if (m_playing && m_playing != clip)
        stop();
    if (sys && sys->paused())
        return;
    float dt = world().time().unscaledDeltaTime;
    if (m_playing) {
        if (volume != m_appliedVolume && sys) {
            sys->setVolume(m_voice, volume);
            m_appliedVolume = volume;
        }
        float len = m_playing->length();
        m_time += dt;
        if (loop && !m_playingLoop && sys && sys->deviceOpen()) {
            // Looping turned on after play (play, then loop = true): carry on from the
            // end with a looping voice.
            if (!sys->playing(m_voice)) {
                m_voice = sys->start(m_playing, true, volume);
                m_playingLoop = true;
            }
        }
        if (len <= 0) {
            stop();
        } else if (m_time >= len) {
            if (loop) {
                // Keep the overshoot: a 2 s clip at 2.25 s goes on at 0.25 s.
                m_time = std::fmod(m_time, len);
            } else {
                stop();
            }
        }
    }
    for (auto& s : m_shots)
        s.time += dt;
    // No stop is needed: a one-shot's voice is started without looping and ends by itself.
    std::erase_if(m_shots, [](const Shot& s) { return s.time >= s.clip->length(); });
}

} // namespace engine
