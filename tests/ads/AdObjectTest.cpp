/*
 * Tests the ad object built by the content code: its components and panels, how it outlives scene
 * loads, and how config and store settings change what gets built. The fixture's buildSplash loads
 * a scene holding the ad object and registers a menu scene for tests to load later. Tests that
 * need touches or clicks add a UiSystem themselves, and one test swaps in a world of its own.
 */
#include "tests/ads/support/AdsWorld.h"

#include "ads/AddIds.h"
#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/AppLovinAdsManager.h"
#include "ads/DOAdsMenuItem.h"
#include "ads/NativeAdsManager.h"
#include "content/AdObject.h"
#include "engine/app/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "sdk/ads/MediationSdk.h"
#include "services/crosspromo/CrossPromoController.h"

using namespace engine;
using Slot = IH_AdsManager::Slot;

namespace {

class AdObject : public adstest::AdsWorld {
protected:
    void buildSplash() {
        world->registerScene("Splash", [](World& w) { content::buildAdObject(w); });
        // The builder runs at each load of Menu, not here, so a test can change the config between
        // two loads and get a different menu.
        world->registerScene("Menu", [](World& w) {
            auto& canvas = w.createObject("MenuCanvas");
            canvas.add<Canvas>();
            content::addAdTestPanelEntry(w, canvas);
        });
        world->loadSceneNow("Splash");
        step();
    }
};

} // namespace

TEST_F(AdObject, CarriesTheAdComponentsWithFivePanelsAndSurvivesSceneLoads) {
    buildSplash();
    world->loadScene("Menu");
    step();
    GameObject* root = world->find("AdsManager");
    ASSERT_NE(root, nullptr);
    // Living in the persistent scene is what keeps the object, and the Instance references checked
    // below, alive when Menu replaces Splash.
    EXPECT_EQ(&root->scene(), &world->persistentScene());
    EXPECT_EQ(Adds::Instance->gameObject().name, "AdsManager");
    EXPECT_EQ(&AddsCalling::Instance->gameObject(), root);
    EXPECT_EQ(&AppLovinAdsManager::Instance->gameObject(), root);
    EXPECT_EQ(&NativeAdsManager::Instance->gameObject(), root);
    for (auto s : {Slot::Big, Slot::Native, Slot::TopBanner, Slot::SmartBanner, Slot::InHouseAd}) {
        auto* p = IH_AdsManager::slot(s);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->PromoWindow && p->PromoImage && p->PlayBtn);
        EXPECT_FALSE(shown(s));
    }
    EXPECT_EQ(IH_AdsManager::slot(Slot::Big)->inHouse, InHouse::AppOpen);
    EXPECT_TRUE(AddIds::loaded());
}

// The app-open ad and the in-house interstitial cover the screen as an SDK ad does: every
// touch is theirs and the game slows to a creep until they close.
TEST_F(AdObject, FullScreenInHousePanelsTakeEveryTouchAndHoldTheGame) {
    auto& ui = world->addSubsystem(std::make_unique<UiSystem>(*world));
    buildSplash();
    // Points 5 in from the edges of a 1080 by 1920 area, so 1075 is 1080 - 5. A panel with a wider
    // margin would let one of them through.
    const Vec2 corners[] = {{5, 5}, {1075, 5}, {5, 1915}, {1075, 1915}};
    for (auto s : {Slot::Big, Slot::InHouseAd}) {
        SCOPED_TRACE(int(s));
        CrossPromoController* p = IH_AdsManager::slot(s);
        // ShowAd opens no window while Apps is empty, and with a single app the random pick is
        // fixed.
        p->Apps = {AppItem{"Other Game", "", "com.example.other"}};
        world->time().timeScale = 1;
        IH_AdsManager::show(s);
        ASSERT_TRUE(shown(s));
        EXPECT_FLOAT_EQ(world->time().timeScale, 0.0001f);
        for (Vec2 c : corners)
            EXPECT_TRUE(ui.ownsTouch(c)) << c.x << "," << c.y;
        p->HideInhouseAd();
        EXPECT_EQ(world->time().timeScale, 1);
        EXPECT_FALSE(ui.ownsTouch(corners[0]));
    }
}

TEST_F(AdObject, InstallsTheAdNetworkFromTheConfigWhenTheWorldHasNone) {
    // This world replaces the fixture's and starts with nothing but a Config. The network found
    // below can then come only from buildAdObject, and its latency of 2.5 only from the setting.
    world = std::make_unique<World>(std::make_unique<ManualClock>());
    world->log().setEcho(false);
    world->addSubsystem(std::make_unique<Config>(nlohmann::json{{"AdNetworkLatency", 2.5}}));
    world->build([&] { content::buildAdObject(*world); });
    auto* network = sdk::ads::MediationSdk::find(*world);
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->settings().latency, 2.5);
}

TEST_F(AdObject, TheDeveloperControlExistsOnlyWhenTheConfigEnablesIt) {
    buildSplash();
    world->loadScene("Menu");
    step();
    EXPECT_EQ(world->findObjectsOfType<DOAdsMenuItem>().size(), 0u);

    // The entry is decided while Menu is being built, so the new setting takes effect only with
    // the load below.
    config->set("AdTestPanel", true);
    auto& ui = world->addSubsystem(std::make_unique<UiSystem>(*world));
    world->loadScene("Menu");
    step();
    ASSERT_EQ(world->findObjectsOfType<DOAdsMenuItem>().size(), 1u);
    EXPECT_EQ(world->find("AdTestPanel"), nullptr);
    ASSERT_TRUE(ui.click("DOAdsMenuItem"));
    step();
    ASSERT_NE(world->find("AdTestPanel"), nullptr);
    ASSERT_TRUE(ui.click("Smart banner"));
    // The choice must reach both the store and the live Adds object, so that it holds at once as
    // well as being kept.
    EXPECT_EQ(store->getInt("Banner"), 2);
    EXPECT_EQ(Adds::Instance->Banner, BannerType::SmartBanner);
    ASSERT_TRUE(ui.click("Close"));
    EXPECT_EQ(world->find("AdTestPanel"), nullptr);
}

TEST_F(AdObject, TheListClosesUpWhenItsAdTileIsRemoved) {
    buildSplash();
    store->setInt("adspur", 1);
    world->build([&] { content::buildAdListScreen(*world).setActive(true); });
    step();
    step();
    GameObject* content = world->find("Content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->findChild("AdTile"), nullptr);
    // Neighbouring rows must be exactly one step of 180 apart; a hole left between them by the
    // tile would make the difference larger.
    EXPECT_EQ(world->find("Level 4")->transform().localPosition().y,
              world->find("Level 3")->transform().localPosition().y + 180);
}
