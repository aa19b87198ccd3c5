// The back key (Escape, the phone's back): closes the topmost panel, pauses a level with
// nothing open, and leaves the game at the main menu.

#include "tests/screens/support/ScreenWorld.h"

#include "engine/input/Input.h"
#include "screens/UI_Manager.h"

namespace {

class BackKey : public screentest::ScreenWorld {
protected:
    // The key is only queued by the injection; the frame run here lets the game act on it, so
    // callers can check the result at once.
    void back() {
        world->subsystem<engine::Input>()->injectBack();
        step();
    }
};

TEST_F(BackKey, InALevelItClosesThePanelOnTopOrPauses) {
    store().setInt("isOnce", 1);
    startLevel(3);
    back();
    EXPECT_TRUE(ui().PausePanel->activeSelf()) << "nothing open: back pauses";
    EXPECT_EQ(world->time().timeScale, 0);
    back();
    EXPECT_FALSE(ui().PausePanel->activeSelf()) << "back again resumes";
    EXPECT_EQ(world->time().timeScale, 1);
    EXPECT_TRUE(ui().isResume);

    ui().WarningPanel->setActive(true);
    back();
    EXPECT_FALSE(ui().WarningPanel->activeSelf());
    EXPECT_FALSE(ui().PausePanel->activeSelf()) << "closing the warning is all it does";

    // The panel must be up before back is pressed, hence the ASSERT: otherwise the checks below
    // would judge a level still in play.
    const double at = win();
    runUntil(at, 12.5);
    ASSERT_TRUE(ui().WinPanel->activeSelf());
    back();
    // Four more seconds give a delayed reaction time to show, be it a closed panel, a pause,
    // another scene or a quit.
    run(4);
    EXPECT_TRUE(ui().WinPanel->activeSelf()) << "the win panel has no way back";
    EXPECT_FALSE(ui().PausePanel->activeSelf());
    EXPECT_EQ(scene(), "Controller_Screw");
    EXPECT_FALSE(world->quitRequested());
}

TEST_F(BackKey, AtTheMainMenuItQuits) {
    boot();
    world->loadSceneNow("MainMenu");
    run(0.1);
    // Checked before the key too, so that the request seen afterwards can only come from it.
    EXPECT_FALSE(world->quitRequested());
    back();
    EXPECT_TRUE(world->quitRequested());
}

} // namespace
