/*
 * Turns a list of notes into a mono 16-bit clip. Notes are only stored when added; the first
 * request for samples mixes them into a float buffer, and later requests mix just the notes added
 * since. The hash reads the stored notes alone, so it is cheap to ask for before any mixing. Const
 * methods fill the mutable mix, so one Track must not be used from two threads at once.
 */
#include "engine/audio/Synth.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::synth {

float semitone(int fromA4) {
    return 440.f * std::pow(2.f, float(fromA4) / 12.f);
}

// At least one frame, so the wrap in mix() never divides by zero.
Track::Track(float seconds, bool looping, int sampleRate)
    : m_rate(sampleRate), m_looping(looping),
      m_frames(size_t(std::max(1.f, seconds * float(sampleRate)))) {}

void Track::add(const Note& n) {
    m_notes.push_back(n);
}

const std::vector<float>& Track::samples() const {
    if (m_mix.size() != m_frames)
        m_mix.assign(m_frames, 0.f);
    for (; m_mixed < m_notes.size(); ++m_mixed)
        mix(m_notes[m_mixed]);
    return m_mix;
}

uint64_t Track::key(std::string_view name, float peak) const {
    // Bump when the synthesis below changes what it makes of the same notes.
    constexpr uint32_t kVersion = 1;
    uint64_t h = 1469598103934665603ull; // FNV-1a, value by value
    auto add = [&h](const auto& v) {
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        for (unsigned char b : bytes)
            h = (h ^ b) * 1099511628211ull;
    };
    add(kVersion), add(m_rate), add(m_looping), add(m_frames), add(peak), add(name.size());
    for (char c : name)
        add(c);
    // Fields go in one by one because a whole struct could bring in padding bytes of no fixed
    // value. A new field in Note or Envelope must be added here, or clips that differ in it share
    // a key.
    for (const Note& n : m_notes) {
        add(n.start), add(n.duration), add(n.frequency), add(n.endFrequency), add(n.volume);
        add(n.wave), add(n.envelope.attack), add(n.envelope.decay), add(n.envelope.sustain);
        add(n.envelope.release);
    }
    return h;
}

// With the default envelope and a 0.1 s note, t = 0.03 is halfway through the decay: 0.85. At t =
// 0.125 half the release is gone: 0.7 * 0.5 = 0.35. A note shorter than its attack fades while the
// attack still rises.
static float envelopeAt(const Envelope& e, float t, float duration) {
    float level;
    if (t < e.attack)
        level = e.attack > 0 ? t / e.attack : 1.f;
    else if (t < e.attack + e.decay)
        level = 1.f - (1.f - e.sustain) * (e.decay > 0 ? (t - e.attack) / e.decay : 1.f);
    else
        level = e.sustain;
    if (t > duration) {
        float r = e.release > 0 ? (t - duration) / e.release : 1.f;
        level *= std::max(0.f, 1.f - r);
    }
    return level;
}

// sin(2 pi p) for p in [0, 1) by a refined parabola (error under 0.1 %): synthesis of every
// clip runs before the menu's first frame, and the library sine was most of its cost.
static float fastSine(float p) {
    // For p = 0.125, y is 0.25 and s is 0.75; the last line refines that to about 0.708, where the
    // true sine is 0.707.
    float y = 2.f * (p < 0.5f ? p : p - 1.f); // [-1, 1)
    float s = 4.f * y * (1.f - std::fabs(y));
    return 0.225f * (s * std::fabs(s) - s) + s;
}

void Track::mix(const Note& n) const {
    const size_t frames = m_mix.size();
    const float total = n.duration + n.envelope.release;
    const size_t count = size_t(std::max(0.f, total) * float(m_rate));
    const size_t first = size_t(std::max(0.f, n.start) * float(m_rate));
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t at = first + i;
        if (at >= frames) {
            if (!m_looping)
                break;
            // In a looping track of 100 frames, a note from frame 90 puts its sample 15 at frame
            // 5.
            at %= frames;
        }
        float t = float(i) / float(m_rate);
        float f = n.endFrequency > 0 && total > 0 ? lerp(n.frequency, n.endFrequency, t / total)
                                                  : n.frequency;
        // Summing the phase step by step keeps the wave continuous while the pitch slides.
        phase += double(f) / double(m_rate);
        if (phase >= 1)
            phase -= std::floor(phase);
        float p = float(phase), v;
        switch (n.wave) {
        case Wave::Sine:
            v = fastSine(p);
            break;
        case Wave::Square:
            v = p < 0.5f ? 0.6f : -0.6f;
            break;
        case Wave::Triangle:
            v = 4 * std::fabs(p - 0.5f) - 1;
            break;
        case Wave::Saw:
            v = 2 * p - 1;
            break;
        case Wave::Noise:
        default:
            // The state runs on from note to note, so noise depends on the order in which notes
            // were added.
            m_noise = m_noise * 1664525u + 1013904223u;
            v = float(m_noise >> 8) / float(1u << 24) * 2 - 1;
            break;
        }
        m_mix[at] += v * n.volume * envelopeAt(n.envelope, t, n.duration);
    }
}

std::shared_ptr<AudioClip> Track::toClip(std::string name, float peak) const {
    samples();
    float loudest = 0;
    for (float s : m_mix)
        loudest = std::max(loudest, std::fabs(s));
    // Only ever turns down: a loudest sample of 1.6 with peak 0.8 gives 0.5, while a quiet mix
    // keeps gain 1. The clamp below matters when peak is above 1.
    float gain = loudest > peak && loudest > 0 ? peak / loudest : 1.f;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = m_rate;
    clip->channels = 1;
    clip->samples.resize(m_mix.size());
    for (size_t i = 0; i < m_mix.size(); ++i)
        clip->samples[i] = int16_t(std::lround(std::clamp(m_mix[i] * gain, -1.f, 1.f) * 32767.f));
    return clip;
}

} // namespace engine::synth
