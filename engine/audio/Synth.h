#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::synth {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// Attack, decay to the sustain level, and release at the note's end (seconds).
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
};

struct Note {
    float start = 0;        ///< seconds
    float duration = 0.1f;  ///< seconds before the release
    float frequency = 440;  ///< Hz at the start
    float endFrequency = 0; ///< Hz at the end for a slide; 0 keeps the pitch
    float volume = 0.5f;
    Wave wave = Wave::Sine;
    Envelope envelope;
};

/// A mono mix of notes. A looping track has a fixed length and wraps whatever sounds past
/// its end back onto its start, so played in a loop it has no gap and no click. The notes
/// are mixed when the samples are first asked for, so key() is known before that work.
class Track final {
public:
    Track(float seconds, bool looping, int sampleRate = 44100);
    void add(const Note& note);
    /// 16-bit clip; the mix is scaled down to `peak` when louder.
    std::shared_ptr<AudioClip> toClip(std::string name, float peak = 0.8f) const;
    const std::vector<float>& samples() const;
    int sampleRate() const { return m_rate; }
    /// A hash of everything the clip of toClip(name, peak) is made from (and of the
    /// synthesiser's version): equal keys, equal clips.
    uint64_t key(std::string_view name, float peak = 0.8f) const;

private:
    void mix(const Note& note) const;

    int m_rate;
    bool m_looping;
    size_t m_frames;
    std::vector<Note> m_notes;
    mutable std::vector<float> m_mix;
    mutable size_t m_mixed = 0; ///< notes mixed so far
    mutable uint32_t m_noise = 0x12345678u;
};

/// Frequency of a note by semitones from A4 (440 Hz).
float semitone(int fromA4);

} // namespace engine::synth
