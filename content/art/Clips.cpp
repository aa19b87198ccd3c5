/*
 * Synthesises the sounds from notes laid on tracks, each track then becoming a clip through one
 * Maker. The small builders above makeClips set out clicks, screw sounds and tunes, while the
 * one-off effects are written inside it. Effects come first because they are cheap; the three
 * music pieces follow, with a stop request looked at before each. A caller that asks for a stop
 * therefore gets a partly filled set and must expect null music.
 */
#include "content/art/Clips.h"

#include "engine/audio/ClipFiles.h"
#include "engine/audio/Synth.h"

#include <vector>

namespace content::art {

using engine::synth::Envelope;
using engine::synth::Note;
using engine::synth::semitone;
using engine::synth::Track;
using engine::synth::Wave;

namespace {

/// Turns a track into its clip, through the files when there are some.
struct Maker {
    // Not owned, and may be null; it has to outlive the Maker's calls.
    engine::ClipFiles* files = nullptr;
    std::shared_ptr<engine::AudioClip> operator()(const Track& t, const char* name,
                                                  float peak = 0.8f) const {
        // With no files the track is rendered directly; both routes get the same name and peak.
        return files ? files->make(t, name, peak) : t.toClip(name, peak);
    }
};

// A falling tone, from 1400 to 700 for the first click, with a brief burst of noise for the
// attack.
std::shared_ptr<engine::AudioClip> click(const Maker& make, const char* name, float pitch) {
    Track t(0.08f, false);
    t.add({0, 0.01f, pitch, pitch * 0.5f, 0.6f, Wave::Triangle, {0.001f, 0.01f, 0.3f, 0.04f}});
    t.add({0, 0.005f, 0, 0, 0.15f, Wave::Noise, {0.001f, 0.004f, 0.2f, 0.01f}});
    return make(t, name);
}

std::shared_ptr<engine::AudioClip> screw(const Maker& make, const char* name, float from,
                                         float to) {
    // Six ticks 0.045 s apart start at 0 to 0.225 s, so the last still falls within the 0.25 s
    // squeak, and the 0.35 s track leaves room for the tail.
    Track t(0.35f, false);
    // A ratchet: short noisy ticks over a sliding squeak.
    for (int i = 0; i < 6; ++i)
        t.add({float(i) * 0.045f, 0.004f, 0, 0, 0.35f, Wave::Noise, {0.001f, 0.003f, 0.2f, 0.01f}});
    // The order of the two pitches tells the sounds apart: out rises from 500 to 900, in falls
    // from 900 to 450.
    t.add({0, 0.25f, from, to, 0.25f, Wave::Square, {0.01f, 0.05f, 0.5f, 0.06f}});
    return make(t, name);
}

/// A short tune: `notes` are semitones from A4 (or -100 for a rest), one per `beat`.
void melody(Track& t, const std::vector<int>& notes, float start, float beat, float volume,
            Wave wave, float length = 0.8f) {
    // A rest adds no note but still uses up its beat, since the start time comes from the index.
    // `length` is the sounded share of a beat, so values below 1 leave a gap between notes.
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i] > -100)
            t.add({start + float(i) * beat,
                   beat * length,
                   semitone(notes[i]),
                   0,
                   volume,
                   wave,
                   {0.01f, 0.08f, 0.6f, 0.08f}});
}

/// A looping piece: a bass line, chords and a lead over `bars` bars of four beats.
std::shared_ptr<engine::AudioClip> music(const Maker& make, const char* name, float bpm,
                                         const std::vector<int>& roots,
                                         const std::vector<int>& lead, float leadVolume) {
    // At 96 bpm a beat lasts 0.625 s and a bar 2.5 s, so four roots make a 10 s loop.
    const float beat = 60.f / bpm;
    const float bar = beat * 4;
    // The roots alone set the loop's length; the lead does not extend it.
    Track t(bar * float(roots.size()), true);
    for (size_t b = 0; b < roots.size(); ++b) {
        float at = float(b) * bar;
        int r = roots[b];
        // The bass alternates between the root two octaves down and the fifth above it: root 3
        // plays -21, -14, -21, -14.
        melody(t, {r - 24, r - 17, r - 24, r - 17}, at, beat, 0.30f, Wave::Triangle, 0.9f);
        for (int k : {0, 4, 7}) // a soft pad chord held through the bar
            t.add(
                {at, bar * 0.95f, semitone(r + k), 0, 0.07f, Wave::Sine, {0.2f, 0.3f, 0.8f, 0.3f}});
    }
    // Lead notes take half a beat, eight to a bar. The 32 entries of the menu and level tunes fill
    // four bars; the 16 of LevelComplete cover the first two, leaving bass and chords alone after
    // that.
    melody(t, lead, 0, beat / 2, leadVolume, Wave::Square, 0.7f);
    return make(t, name, 0.6f);
}

} // namespace

// A stop asked for during a piece takes effect only once that piece is finished, and the effects
// are made even if it was asked for beforehand.
Clips makeClips(engine::StopToken stop, engine::ClipFiles* files) {
    const Maker make{files};
    Clips c;
    c.click1 = click(make, "ButtonClick1", 1400);
    c.click2 = click(make, "ButtonClick2", 1900);
    c.screwOut = screw(make, "ScrewOut", 500, 900);
    c.screwIn = screw(make, "ScrewIn", 900, 450);
    {
        Track t(0.6f, false);
        t.add({0, 0.12f, 0, 0, 0.8f, Wave::Noise, {0.001f, 0.05f, 0.4f, 0.3f}});
        t.add({0, 0.15f, 140, 60, 0.6f, Wave::Triangle, {0.001f, 0.05f, 0.5f, 0.25f}});
        c.plankBreak = make(t, "PlankBreak");
    }
    {
        Track t(1.4f, false);
        // The four rising notes start 0.12 s apart and the last ends at about 0.47 s, just before
        // the held pair enters at 0.5 s.
        melody(t, {3, 7, 10, 15}, 0, 0.12f, 0.4f, Wave::Square, 0.9f);
        t.add({0.5f, 0.6f, semitone(15), 0, 0.35f, Wave::Triangle, {0.01f, 0.1f, 0.7f, 0.3f}});
        t.add({0.5f, 0.6f, semitone(10), 0, 0.25f, Wave::Triangle, {0.01f, 0.1f, 0.7f, 0.3f}});
        c.win = make(t, "Win");
    }
    {
        Track t(0.35f, false);
        t.add({0, 0.05f, semitone(14), 0, 0.4f, Wave::Square, {0.001f, 0.02f, 0.6f, 0.05f}});
        t.add({0.06f, 0.15f, semitone(19), 0, 0.4f, Wave::Square, {0.001f, 0.05f, 0.5f, 0.1f}});
        c.coin = make(t, "Coin");
    }
    // The pieces of music are most of the work: each is left out once a stop is asked.
    if (stop.stop_requested())
        return c;
    c.levelComplete =
        music(make, "LevelComplete", 110, {3, 8, 10, 3},
              {15, 19, 22, 19, 20, 24, 27, 24, 22, 26, 29, 26, 27, -100, 22, -100}, 0.18f);
    if (stop.stop_requested())
        return c;
    c.menuMusic =
        music(make, "MainMenu", 96, {0, -4, -7, -2},
              {12, -100, 16, 19, 17, -100, 16, 14, 12, -100, 9,  12, 14, -100, 16,   -100,
               12, -100, 16, 19, 21, -100, 19, 16, 17, 16,   14, 12, 14, -100, -100, -100},
              0.12f);
    if (stop.stop_requested())
        return c;
    c.levelMusic = music(make, "GamePlay", 112, {-3, 2, 0, -5},
                         {9, 12, 16, 12, 14, 17, 21, 17, 12, 16, 19, 16, 11, 14,   19,   14,
                          9, 12, 16, 12, 14, 17, 21, 17, 12, 16, 19, 23, 19, -100, -100, -100},
                         0.10f);
    return c;
}

} // namespace content::art
