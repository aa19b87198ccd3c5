#include "tests/ads/support/AdsWorld.h"

#include "ads/AddIds.h"
#include "ads/AddsCalling.h"
#include "content/AdObject.h"
#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"
#include "engine/store/Store.h"
#include "sdk/ads/MediationSdk.h"

using namespace engine;

namespace {

class ShippedConfig : public adstest::AdsWorld {};

} // namespace

// The development config must start the simulated network and give a person a test ad at
// the second interstitial request and a rewarded one from a reward button.
TEST_F(ShippedConfig, StartsTheNetworkAndShowsTestAds) {
    auto shipped =
        Config::fromFile(std::string(TARVELO_SOURCE_DIR) + "/config/tarvelo.json", world->log());
    for (auto& [key, value] : shipped->json().items())
        if (key != "CrossPromoUrl" && key != "AnalyticsCollector")
            config->set(key, value); // the hosts stay on 127.0.0.1
    auto settings = sdk::ads::MediationSdk::settingsFrom(*shipped);
    EXPECT_EQ(settings.fillRate, 1);
    EXPECT_EQ(settings.latency, 1);
    EXPECT_FALSE(shipped->getBool("AdTestPanel", true));
    AddIds::load(*config, app->dataDir());

    world->build([&] { content::buildAdObject(*world); });
    step();
    run(1.05);
    EXPECT_TRUE(sdk->isInitialized());
    EXPECT_TRUE(sdk->isInterstitialReady(AddIds::AppLovinInterstitialId));
    auto& facade = *AddsCalling::Instance;
    facade.ShowAds(); // the menu's play button: starts ads on this install
    facade.ShowAds(); // the second win
    step();
    EXPECT_EQ(sdk->fullscreenUnit().value_or(""), AddIds::AppLovinInterstitialId);
    closeAd();
    run(1.05);
    facade.ShowRewardedAds();
    step();
    EXPECT_EQ(sdk->fullscreenUnit().value_or(""), AddIds::AppLovinRVId);
    for (auto& line : world->log().lines())
        EXPECT_EQ(line.text.find(AddIds::ApplovinSdkKey), std::string::npos);
}
