/*
 * Checks sound clips made two ways: through a world's kit, which hands out one set per world, and
 * by a direct call whose stop token has already been triggered.
 */
#include "content/art/Clips.h"
#include "content/ScreenKit.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <stop_token>

TEST(Clips, MadeOnTheWorkerAreCompleteAndAStopLeavesTheMusicOut) {
    engine::World world;
    content::kit::prepareClips(world);
    content::kit::prepareClips(world); // a second call starts nothing new
    const content::art::Clips& made = content::kit::clips(world);
    for (auto* clip :
         {&made.click1, &made.coin, &made.levelComplete, &made.menuMusic, &made.levelMusic}) {
        ASSERT_TRUE(*clip);
        EXPECT_GT((*clip)->samples.size(), 1000u) << (*clip)->name;
    }
    EXPECT_EQ(&content::kit::clips(world), &made) << "made once per world";

    std::stop_source stop;
    // Stopping before the call keeps timing out of the result: the short clips tested are made,
    // the later ones left out.
    stop.request_stop();
    content::art::Clips cut = content::art::makeClips(stop.get_token());
    EXPECT_TRUE(cut.click1 && cut.win);
    EXPECT_FALSE(cut.levelComplete || cut.menuMusic || cut.levelMusic);
}
