// The main menu: first-run defaults, the sound switch, the music slider, play and links.

#include "tests/screens/support/ScreenWorld.h"

#include "content/MainMenuScene.h"
#include "engine/app/AppInfo.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "screens/MainMenu.h"

#include <string>

namespace {

// Opens the main menu, works its controls and checks what they store, play, load or open. The
// store outlasts restart(), so opening the menu again shows what was really saved and whether the
// defaults overwrite it. Sound has two separate levels: the switch sets the audio system's global
// volume to 0 or 1, while the slider sets the volume of the music source.
class Menu : public screentest::ScreenWorld {
protected:
    void openMenu() {
        boot();
        world->loadSceneNow("MainMenu");
        run(0.05); // a fixed step or two
    }
    engine::Slider& slider() { return *object("MusicSlider").get<engine::Slider>(); }
};

TEST_F(Menu, FirstOpeningWritesTheDefaultsOnce) {
    openMenu();
    const std::vector<std::pair<std::string, std::string>> defaults = {
        {"AdCounter", "0"},    {"Bgmusic_Audio", "1"}, {"LevelNumber", "0"},
        {"audioStatues", "1"}, {"coin", "200"},        {"isOnce", "1"}};
    // The whole store is compared, so an extra key fails the test just as a wrong value does.
    EXPECT_EQ(store().all(), defaults);
    EXPECT_EQ(object("CoinText").get<engine::Text>()->text, "200");
    EXPECT_EQ(app().sleepTimeout(), -1);

    // All three differ from their defaults of 200, 0 and 0, so writing the defaults a second time
    // would show.
    store().setInt("coin", 35);
    store().setInt("LevelNumber", 7);
    store().setInt("AdCounter", 1);
    restart();
    openMenu();
    EXPECT_EQ(store().getInt("coin"), 35);
    EXPECT_EQ(store().getInt("LevelNumber"), 7);
    EXPECT_EQ(store().getInt("AdCounter"), 1);
    EXPECT_EQ(object("CoinText").get<engine::Text>()->text, "35");
}

TEST_F(Menu, SoundSwitchStoresAndSilencesEverything) {
    openMenu();
    struct Case {
        const char* press;
        int stored;
        const char* visible;
        const char* hidden;
    };
    // The order matters: the second case presses the button that the first one brought into view.
    for (Case c : {Case{"SoundOffBTN", 0, "SoundOnBTN", "SoundOffBTN"},
                   Case{"SoundOnBTN", 1, "SoundOffBTN", "SoundOnBTN"}}) {
        ASSERT_TRUE(click(c.press)) << c.press;
        EXPECT_EQ(store().getInt("audioStatues"), c.stored) << c.press;
        EXPECT_EQ(audio().globalVolume(), float(c.stored)) << c.press;
        EXPECT_TRUE(shown(c.visible)) << c.press;
        EXPECT_FALSE(shown(c.hidden)) << c.press;
    }

    // Off at the next start: the menu and the level both come up silent.
    ASSERT_TRUE(click("SoundOffBTN"));
    restart();
    openMenu();
    EXPECT_TRUE(shown("SoundOnBTN"));
    EXPECT_FALSE(shown("SoundOffBTN"));
    EXPECT_EQ(audio().globalVolume(), 0);
    // Turned up by hand, so the silence after startLevel must come from the level reading the
    // stored switch and not from what the menu left behind.
    audio().setGlobalVolume(1);
    startLevel();
    EXPECT_EQ(audio().globalVolume(), 0);
}

TEST_F(Menu, MusicSliderStoresItsOwnValue) {
    openMenu();
    slider().setValue(0.3f); // as a drag does
    EXPECT_FLOAT_EQ(store().getFloat("Bgmusic_Audio"), 0.3f);
    EXPECT_FLOAT_EQ(music().volume, 0.3f);

    // Called with 0.9 while the slider stands at 0.3: the slider's value is the one stored.
    object("MainMenu").get<MainMenu>()->AudioSliderStatus(0.9f);
    EXPECT_FLOAT_EQ(store().getFloat("Bgmusic_Audio"), 0.3f) << "the argument is not used";

    ASSERT_TRUE(click("SoundOffBTN"));
    slider().setValue(0.6f);
    EXPECT_FLOAT_EQ(store().getFloat("Bgmusic_Audio"), 0.6f) << "also with the sound off";

    restart();
    openMenu();
    EXPECT_FLOAT_EQ(slider().value(), 0.6f);
    EXPECT_FLOAT_EQ(music().volume, 0.6f);
}

TEST_F(Menu, PlayRequestsAnInterstitialThenLoadsTheLevelThreeSecondsLater) {
    openMenu();
    // Makes sure that the 1 read after the click comes from the click.
    ASSERT_EQ(store().getInt("Show_Ads"), 0);
    ASSERT_TRUE(click("PlayBTN"));
    // The facade's first request of an install switches ads on: the request came first.
    EXPECT_EQ(store().getInt("Show_Ads"), 1);
    EXPECT_FALSE(shown("MainMenuPanel"));
    EXPECT_TRUE(shown("Loading"));
    // Checked at 2.9 s and again at 3.1 s, to hold the change of scene to 3 s after the click.
    run(2.9);
    EXPECT_EQ(scene(), "MainMenu");
    run(0.2);
    EXPECT_EQ(scene(), "Controller_Screw");
}

TEST_F(Menu, LinkButtonsOpenTheirPages) {
    openMenu();
    // This local hides the fixture's store() for the rest of the test.
    const std::string store = "https://play.google.com/store/apps/details?id=" + app().packageId();
    struct Case {
        const char* button;
        std::string url;
    };
    for (const Case& c : {Case{"RateBTN", store}, Case{"MoreBTN", store},
                          Case{"LinkBTN", content::kDefaultPrivacyUrl}}) {
        ASSERT_TRUE(click(c.button)) << c.button;
        ASSERT_FALSE(app().openedUrls().empty()) << c.button;
        // Opened pages pile up over the clicks, so the newest entry is the one to compare.
        EXPECT_EQ(app().openedUrls().back(), c.url) << c.button;
    }
}

} // namespace
