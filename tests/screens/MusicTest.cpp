// The one music object of the run and the music each scene puts on it.

#include "tests/screens/support/ScreenWorld.h"

#include "content/ScreenKit.h"
#include "engine/audio/AudioSource.h"
#include "game/Game_Manager.h"
#include "screens/AudioManager.h"
#include "screens/UI_Manager.h"

namespace {

// Follows the music across scene changes: which music object survives, which clip it plays and
// when it falls silent. Clips are compared by address with those of the world's own kit. At a win
// the music source is disabled and the short-sound source loops in its place, until the next level
// brings the music back.
class Music : public screentest::ScreenWorld {
protected:
    const content::art::Clips& clips() { return content::kit::clips(*world); }
};

TEST_F(Music, OnlyTheFirstMusicObjectLivesOn) {
    world->loadSceneNow("Splash");
    step();
    // Held across the scene changes to recognise this very object later; a count of one could also
    // mean that the newcomer had replaced it.
    engine::Ref<engine::GameObject> first = object("-BG_Music-");
    run(2.9);
    EXPECT_EQ(scene(), "Splash");
    run(0.2);
    ASSERT_EQ(scene(), "MainMenu");
    run(0.5);
    ASSERT_TRUE(music().isPlaying());

    // Back at the splash, which brings a second copy along.
    world->loadSceneNow("Splash");
    step();
    step();
    EXPECT_EQ(world->findAllWithTag("BG_Music").size(), 1u);
    EXPECT_TRUE(first);
    EXPECT_EQ(&object("-BG_Music-"), first.getOrNull());
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(music().playingClip(), clips().menuMusic.get());
}

TEST_F(Music, EachSceneStartsItsMusicAndTheWinPanelLoopsTheLevelCompleteClip) {
    boot();
    world->loadSceneNow("MainMenu");
    step();
    EXPECT_EQ(music().playingClip(), clips().menuMusic.get());

    startLevel();
    EXPECT_EQ(music().playingClip(), clips().levelMusic.get());
    const double at = win();
    // Timed from the win, as is the wait before NextBTN, so the checks in between do not shift it.
    runUntil(at, 8.1);
    EXPECT_FALSE(music().enabled());
    engine::AudioSource& shortSounds = *gm().AM->audioSource;
    EXPECT_EQ(shortSounds.playingClip(), clips().levelComplete.get());
    EXPECT_TRUE(shortSounds.loop);
    // One-shots play over the source's looping clip, so they are counted separately from it.
    EXPECT_GE(shortSounds.oneShotsFired(), 2) << "the win sound and the coin sound";

    runUntil(at, 13);
    ASSERT_TRUE(click("NextBTN"));
    run(3.1);
    EXPECT_TRUE(music().enabled());
    EXPECT_EQ(music().playingClip(), clips().levelMusic.get());
}

} // namespace
