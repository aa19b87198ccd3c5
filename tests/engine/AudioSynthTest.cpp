#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace engine::synth;

namespace {

float largestStep(const std::vector<float>& s) {
    float m = 0;
    for (size_t i = 1; i < s.size(); ++i)
        m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

} // namespace

TEST(AudioSynth, LoopingTrackWrapsItsTailOntoItsStart) {
    Note n;
    n.start = 0.9f;
    n.duration = 0.3f; // sounds 0.2 s past the end
    n.frequency = 220;
    n.envelope = {0.01f, 0.0f, 1.0f, 0.05f};
    Track loop(1.0f, true), once(1.0f, false);
    loop.add(n);
    once.add(n);
    const auto& a = loop.samples();
    ASSERT_EQ(a.size(), 44100u);
    EXPECT_GT(std::fabs(a[2205]), 0.f) << "the tail sounds at the start of the loop";
    EXPECT_EQ(once.samples()[2205], 0.f) << "a one-off clip just ends";
    // Across the loop point the wave goes on as it does anywhere else: no click.
    EXPECT_LE(std::fabs(a.front() - a.back()), largestStep(a) * 1.01f);
}

TEST(AudioSynth, ClipIsScaledDownToThePeakAndKeepsItsLength) {
    Track t(0.5f, false);
    for (int i = 0; i < 4; ++i) // four loud notes on top of each other
        t.add({0, 0.4f, semitone(i * 4), 0, 0.9f, Wave::Square, {}});
    auto clip = t.toClip("chord", 0.8f);
    EXPECT_EQ(clip->samples.size(), 22050u);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    int16_t peak = 0;
    for (auto s : clip->samples)
        peak = std::max<int16_t>(peak, int16_t(std::abs(s)));
    EXPECT_NEAR(peak, 0.8f * 32767, 2);
    EXPECT_FLOAT_EQ(semitone(12), 880.f);
}
