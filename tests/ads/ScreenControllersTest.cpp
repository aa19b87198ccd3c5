/*
 * Tests components that act when their screen is switched on and undo or follow up that action
 * when it is switched off. The tests build the ad object, set the banner type and the stored
 * flags, then toggle a screen and read the slots, the time scale or the audio state. Closing a
 * native screen also arms a shared watch, NativeAdsManager, which works over the following steps.
 * The last group covers a list tile that leaves its list at creation and returns once its own ad
 * is showing.
 */
#include "tests/ads/support/AdsWorld.h"

#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/HideBanner.h"
#include "ads/LevelsAdsHandler.h"
#include "ads/NativeAdsController.h"
#include "ads/NativeAdsManager.h"
#include "ads/PauseOnShow.h"
#include "ads/TimelineAdsController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/store/Store.h"
#include "engine/ui/ScrollView.h"
#include "services/crosspromo/CrossPromoController.h"

using namespace engine;
using Slot = IH_AdsManager::Slot;

namespace {

class Controllers : public adstest::AdsWorld {
protected:
    /// A screen object, inactive, carrying the controller T.
    template <class T> GameObject& screen() {
        // The name depends on T alone, so two screens of one type share it. The tests therefore
        // hold on to the returned reference and do not search by name.
        auto& g = world->createObject(std::string("Screen ") + typeid(T).name());
        // Switched off before the controller is added, so that its opening code runs at the test's
        // own setActive(true) and not here.
        g.setActive(false);
        g.add<T>();
        return g;
    }
};

} // namespace

TEST_F(Controllers, PauseOnShowRemembersTheTimeScaleAndCreepsInsteadOfStopping) {
    auto& audio = world->addSubsystem(std::make_unique<AudioSystem>(*world));
    buildAdObject();
    // The start from 0 matters as much as the one from 1: an already stopped game is raised to the
    // creeping scale while the panel is open and must come back to 0, not to 1.
    for (float before : {1.f, 0.f}) {
        SCOPED_TRACE(before);
        world->time().timeScale = before;
        auto& panel = screen<PauseOnShow>();
        panel.setActive(true);
        // Game time still moves a little at this scale: 10 real seconds advance it by 0.001 s.
        EXPECT_FLOAT_EQ(world->time().timeScale, 0.0001f);
        EXPECT_TRUE(audio.paused());
        EXPECT_FLOAT_EQ(panel.get<PauseOnShow>()->currentTimeScale, before);
        panel.setActive(false);
        EXPECT_FLOAT_EQ(world->time().timeScale, before);
        EXPECT_FALSE(audio.paused());
    }
    // The pause button under an in-house ad stops the game; the ad closing keeps it stopped.
    world->time().timeScale = 1;
    auto& panel = screen<PauseOnShow>();
    panel.setActive(true);
    // The panel remembered 1 when it opened. Since the scale is no longer the one it set itself,
    // closing must leave the newer value and not write the 1 back.
    world->time().timeScale = 0;
    panel.setActive(false);
    EXPECT_EQ(world->time().timeScale, 0);
}

TEST_F(Controllers, HideBannerHidesBothAndBringsBackTheConfiguredOne) {
    struct Case {
        BannerType type;
        bool top, smart;
    };
    buildAdObject();
    for (auto c :
         {Case{BannerType::TopBanner, true, false}, Case{BannerType::SmartBanner, false, true},
          Case{BannerType::None, false, false}}) {
        SCOPED_TRACE(int(c.type));
        Adds::Instance->Banner = c.type;
        // Both are put on screen whatever the type, so the check after opening proves that both
        // get hidden and not just the configured one.
        IH_AdsManager::show(Slot::TopBanner);
        IH_AdsManager::show(Slot::SmartBanner);
        auto& g = screen<HideBanner>();
        g.setActive(true);
        EXPECT_FALSE(shown(Slot::TopBanner) || shown(Slot::SmartBanner));
        g.setActive(false);
        EXPECT_EQ(shown(Slot::TopBanner), c.top);
        EXPECT_EQ(shown(Slot::SmartBanner), c.smart);
    }
}

TEST_F(Controllers, NativeScreenShowsTheNativeAndTheSmartBannerOnlyForTypeNone) {
    struct Case {
        BannerType type;
        bool smartWhileOpen;
    };
    buildAdObject();
    for (auto c : {Case{BannerType::None, true}, Case{BannerType::TopBanner, false},
                   Case{BannerType::SmartBanner, false}}) {
        SCOPED_TRACE(int(c.type));
        Adds::Instance->Banner = c.type;
        IH_AdsManager::show(Slot::TopBanner);
        auto& g = screen<NativeAdsController>();
        g.setActive(true);
        EXPECT_TRUE(shown(Slot::Native));
        EXPECT_EQ(shown(Slot::SmartBanner), c.smartWhileOpen);
        EXPECT_EQ(shown(Slot::TopBanner), c.type != BannerType::None) << "others left alone";
        g.setActive(false);
        EXPECT_FALSE(shown(Slot::Native));
        // Closing goes by the type, not by what was visible before: type None loses the smart
        // banner it had while open, and type SmartBanner gets it although it was not showing.
        EXPECT_EQ(shown(Slot::SmartBanner), c.type == BannerType::SmartBanner);
        IH_AdsManager::hide(Slot::SmartBanner);
    }
}

TEST_F(Controllers, TheNativeWatchHidesOneReappearanceWithinFiveSeconds) {
    buildAdObject();
    auto& watch = *NativeAdsManager::Instance;
    auto& g = screen<NativeAdsController>();
    g.setActive(true);
    g.setActive(false);
    // Closing arms one flag for the native and one for the banner, and each is used up by the
    // first reappearance it catches.
    EXPECT_TRUE(watch.CheckNative && watch.CheckBanner);
    run(1);
    IH_AdsManager::show(Slot::Native); // a late fallback brings it back
    IH_AdsManager::show(Slot::SmartBanner);
    // The watch acts during a step, so an ad shown again stays visible until the next one.
    step();
    EXPECT_FALSE(shown(Slot::Native));
    EXPECT_FALSE(shown(Slot::SmartBanner));
    IH_AdsManager::show(Slot::Native);
    step();
    EXPECT_TRUE(shown(Slot::Native)) << "each watch catches one reappearance";

    // A second close restarts the period: 5 s from then, in real time.
    IH_AdsManager::hide(Slot::Native);
    g.setActive(true);
    EXPECT_FALSE(watch.CheckNative) << "an open native screen switches the watch off";
    g.setActive(false);
    world->time().timeScale = 0;
    // The first close is followed by a second one 3 s later. A period counted from the first would
    // be over at 5 s, but the watch is still on at 7 s and ends by 8.05 s, 5 s after the second
    // close.
    run(3);
    g.setActive(true);
    g.setActive(false);
    run(4);
    EXPECT_TRUE(watch.CheckNative);
    run(1.05);
    EXPECT_FALSE(watch.CheckNative);
    EXPECT_FALSE(watch.CheckBanner);
}

TEST_F(Controllers, NativeWatchLeavesTheSmartBannerOfOtherTypes) {
    buildAdObject(BannerType::SmartBanner);
    auto& g = screen<NativeAdsController>();
    g.setActive(true);
    g.setActive(false);
    // The same reappearance as in the previous test, but here the smart banner is the configured
    // one, so the watch must not take it away.
    IH_AdsManager::show(Slot::SmartBanner);
    step();
    EXPECT_TRUE(shown(Slot::SmartBanner));
}

TEST_F(Controllers, TimelineScreenShowsTheSmartBannerForTypeNoneUnlessAdsAreRemoved) {
    struct Case {
        BannerType type;
        int adspur;
        bool shows;
    };
    buildAdObject();
    for (auto c : {Case{BannerType::None, 0, true}, Case{BannerType::TopBanner, 0, false},
                   Case{BannerType::None, 1, false}}) {
        Adds::Instance->Banner = c.type;
        store->setInt("adspur", c.adspur);
        auto& g = screen<TimelineAdsController>();
        g.setActive(true);
        EXPECT_EQ(shown(Slot::SmartBanner), c.shows);
        // The window is switched on directly, not through the facade, so it is visible even in the
        // case where ads are removed.
        panel(Slot::SmartBanner).PromoWindow->setActive(true); // on screen from before
        g.setActive(false);
        // Closing hides the banner only under the conditions in which opening would show it. In
        // the other two cases the window from before stays.
        EXPECT_EQ(shown(Slot::SmartBanner), !c.shows);
        IH_AdsManager::hide(Slot::SmartBanner);
    }
}

TEST_F(Controllers, NativeControllersDoNothingOnceAdsAreRemoved) {
    buildAdObject();
    store->setInt("adspur", 1);
    auto& g = screen<NativeAdsController>();
    g.setActive(true);
    g.setActive(false);
    // Without this guard, closing the screen would arm the watch even though no native ad had been
    // shown.
    EXPECT_FALSE(NativeAdsManager::Instance->CheckNative);
}

namespace {

class ListTile : public adstest::AdsWorld {
protected:
    /// A scroll list of three rows with the ad tile in the middle.
    void buildList() {
        world->build([&] {
            auto& list = world->createObject("List");
            scroll = &list.add<ScrollView>();
            auto& content = world->createObject("Content", &list);
            // The tile is created second of three, which gives it sibling index 1, the place it
            // has to return to later.
            scroll->content = content;
            world->createObject("Row0", &content);
            tile = &makePanel("AdTile", &content).gameObject();
            // An offset other than zero, so the test can tell whether the tile's position survives
            // leaving and rejoining the list.
            tile->transform().setLocalPosition({0, 300, 0});
            tile->add<LevelsAdsHandler>();
            world->createObject("Row2", &content);
        });
    }
    ScrollView* scroll = nullptr;
    GameObject* tile = nullptr;
};

} // namespace

TEST_F(ListTile, WaitsOutsideTheListUntilItsAdShowsThenTakesItsPlace) {
    buildAdObject();
    buildList();
    // The Ref turns false once its object is destroyed, which a raw pointer could not show. The
    // other tile tests depend on that.
    Ref<GameObject> t(*tile);
    auto& content = scroll->content->transform();
    EXPECT_EQ(tile->parentObject(), nullptr);
    EXPECT_EQ(content.childCount(), 2u);
    // The fixture never sets this field, so the handler has found the list by itself before
    // leaving it.
    EXPECT_EQ(tile->get<LevelsAdsHandler>()->m_ScrollRect.getOrNull(), scroll);
    run(2);
    EXPECT_EQ(tile->parentObject(), nullptr) << "no ad yet, still waiting";
    // Distorted while the tile is outside, to show that rejoining resets the scale to one but
    // keeps the local position.
    tile->transform().setLocalScale({3, 3, 3});
    tile->get<CrossPromoController>()->ShowAd();
    step();
    ASSERT_EQ(tile->parentObject(), &scroll->content.get());
    EXPECT_EQ(tile->transform().siblingIndex(), 1);
    EXPECT_EQ(tile->transform().localScale(), Vec3::one());
    EXPECT_EQ(tile->transform().localPosition(), (Vec3{0, 300, 0}));
}

TEST_F(ListTile, IsDestroyedAtCreationOnceAdsAreRemoved) {
    buildAdObject();
    // Has to be stored before the list is built, because the tile's handler checks it at creation.
    store->setInt("adspur", 1);
    buildList();
    // The tile still exists at this point and goes away in the step, so the reference must be
    // taken in between. The raw tile pointer is unusable afterwards.
    Ref<GameObject> t(*tile);
    step();
    EXPECT_FALSE(t);
    EXPECT_EQ(scroll->content->transform().childCount(), 2u);
}

TEST_F(ListTile, RemoveAddsDestroysTheTileAndOnlyHidesOtherPanels) {
    buildAdObject(BannerType::TopBanner);
    buildList();
    Ref<GameObject> t(*tile);
    // Showing its ad puts the tile back in the list at the next step, so the removal meets it
    // there and not while it is waiting outside.
    tile->get<CrossPromoController>()->ShowAd();
    AddsCalling::Instance->ShowBanner();
    step();
    AddsCalling::Instance->RemoveAdds();
    step();
    EXPECT_FALSE(t);
    EXPECT_FALSE(shown(Slot::TopBanner));
    // The panel behind the banner is still registered in its slot; only its window is off. The
    // tile, in contrast, is gone for good.
    EXPECT_NE(IH_AdsManager::slot(Slot::TopBanner), nullptr);
}
