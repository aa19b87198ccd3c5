/*
 * Plays clips in a simulated world and checks what the sources and the audio system report about
 * themselves: position, audible volume, current clip, running one-shots. Each test first calls
 * startAudio, then prepares a source, plays it, lets world time pass with run() or step() and
 * reads the state again. Nothing needs to be heard, so the dummy driver is enough, and one test
 * does without any device.
 */
#include "tests/engine/support/TestWorld.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

#include <cstdlib>
#include <string>

using namespace engine;

namespace {

// The samples are one constant value, not a wave, because the tests use only a clip's name and
// length. The count is seconds times the clip's sample rate, so 0.5 s gives half a second's worth
// of samples.
std::shared_ptr<AudioClip> tone(const char* name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(size_t(seconds * float(c->sampleRate)), 1000);
    return c;
}

/// A world with the audio system on SDL's dummy driver (or none, with `driver` "none").
class Audio : public enginetest::TestWorld {
protected:
    void startAudio(const char* driver = "dummy") {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        // Copied into a string because the setenv below may invalidate the pointer that getenv
        // returned.
        std::string saved = old ? old : "";
        setenv("SDL_AUDIODRIVER", driver, 1);
        audio = &world->addSubsystem(std::make_unique<AudioSystem>(*world));
        // The environment belongs to the whole process, so it is put back for the tests that
        // follow. A variable that was not set is removed again, since an empty value is not the
        // same as none.
        if (old)
            setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    AudioSource& source(std::shared_ptr<AudioClip> clip, bool loop) {
        auto& g = world->createObject("Music");
        auto& s = g.add<AudioSource>();
        // Playback then starts from the tests' own play() calls and not from the component waking
        // up.
        s.playOnAwake = false;
        s.clip = std::move(clip);
        s.loop = loop;
        return s;
    }
    // Null until startAudio runs; the world owns the system.
    AudioSystem* audio = nullptr;
};

} // namespace

TEST_F(Audio, GlobalVolumeZeroSilencesEverySource) {
    startAudio();
    ASSERT_TRUE(audio->deviceOpen()) << "SDL's dummy driver opens";
    auto& music = source(tone("music", 2), true);
    music.volume = 0.8f;
    music.play();
    EXPECT_FLOAT_EQ(music.audibleVolume(), 0.8f);
    audio->setGlobalVolume(0);
    EXPECT_FLOAT_EQ(music.audibleVolume(), 0.f);
    EXPECT_EQ(audio->mixerVolume(), 0) << "the mixer itself is silenced";
    EXPECT_TRUE(music.isPlaying()) << "muted, not stopped: the music resumes where it is";
    audio->setGlobalVolume(1);
    EXPECT_FLOAT_EQ(music.audibleVolume(), 0.8f);
}

TEST_F(Audio, PauseHoldsPlaybackAndAGameAtTimeScaleZeroDoesNot) {
    startAudio();
    auto& music = source(tone("music", 10), true);
    music.play();
    run(1);
    float t = music.time();
    EXPECT_NEAR(t, 1.f, 0.02f);
    audio->setPaused(true);
    run(1);
    // Exact equality: a paused second must not move the position at all, while the running checks
    // leave room for time passing frame by frame.
    EXPECT_FLOAT_EQ(music.time(), t);
    EXPECT_FLOAT_EQ(music.audibleVolume(), 0.f);
    audio->setPaused(false);
    world->time().timeScale = 0; // the paused game's music keeps playing
    run(1);
    EXPECT_NEAR(music.time(), t + 1, 0.02f);
}

TEST_F(Audio, OneShotDoesNotReplaceTheLoopingClip) {
    startAudio();
    auto music = tone("level music", 4);
    auto click = tone("click", 0.1f);
    auto& src = source(music, true);
    src.play();
    src.playOneShot(click);
    EXPECT_EQ(src.playingClip(), music.get());
    EXPECT_EQ(src.lastOneShot(), click.get());
    EXPECT_EQ(src.activeOneShots(), 1);
    // Longer than the 0.1 s click and shorter than the 4 s music, so only the one-shot can have
    // ended. The run(4) below brings the total to 4.5 s, past the music's end.
    run(0.5);
    EXPECT_EQ(src.activeOneShots(), 0) << "the one-shot ended by itself";
    EXPECT_EQ(src.playingClip(), music.get());
    run(4);
    EXPECT_TRUE(src.isPlaying()) << "a looping clip goes round";
    EXPECT_EQ(src.oneShotsFired(), 1);
}

TEST_F(Audio, ClipEndsDisableStopsAndLoopMayBeTurnedOnAfterPlay) {
    startAudio();
    auto& src = source(tone("win", 0.5f), false);
    src.play();
    run(0.6);
    EXPECT_FALSE(src.isPlaying()) << "a clip without loop ends";

    // The level-complete clip: put on, played, then looping turned on.
    src.loop = false;
    src.play();
    src.loop = true;
    // More than two lengths of the 0.5 s clip, so it still plays only if the loop flag is read
    // during playback and not fixed by play().
    run(1.2);
    EXPECT_TRUE(src.isPlaying());

    src.setEnabled(false);
    EXPECT_FALSE(src.isPlaying()) << "disabling the source stops it";
    src.play();
    EXPECT_FALSE(src.isPlaying()) << "a disabled source does not play";
    EXPECT_TRUE(world->log().contains("cannot play while disabled", LogLevel::Warning));

    auto other = tone("other", 1);
    src.setEnabled(true);
    src.play();
    // A plain field assignment, so the change is looked for after the next step. Looping is still
    // on, which rules out that the old clip simply ended.
    src.clip = other;
    step();
    EXPECT_FALSE(src.isPlaying()) << "assigning another clip stops the old one";
}

TEST_F(Audio, PlayOnAwakeStartsWhenEnabled) {
    startAudio();
    auto& g = world->createObject("BG");
    // Inactive before the source is added, so the clip and loop flag are in place when activation
    // wakes it. playOnAwake keeps its default here.
    g.setActive(false);
    auto& src = g.add<AudioSource>();
    src.clip = tone("menu", 3);
    src.loop = true;
    EXPECT_FALSE(src.isPlaying());
    g.setActive(true);
    EXPECT_TRUE(src.isPlaying());
}

TEST_F(Audio, MissingDeviceLogsOnceAndTheStateStillWorks) {
    startAudio("no-such-driver");
    EXPECT_FALSE(audio->deviceOpen());
    int lines = 0;
    for (auto& l : world->log().lines())
        lines += l.text.find("no audio device") != std::string::npos;
    EXPECT_EQ(lines, 1);
    auto& src = source(tone("music", 2), true);
    src.play();
    src.playOneShot(tone("click", 0.1f));
    audio->setGlobalVolume(0.5f);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_FLOAT_EQ(src.audibleVolume(), 0.5f);
    run(0.5);
    EXPECT_NEAR(src.time(), 0.5f, 0.02f);
}
