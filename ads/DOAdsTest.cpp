/*
 * Backs a panel of test buttons whose handlers change ad state and, for many of them, recolour the
 * button. The app-open and banner choices live in the store and are read back at Start, while the
 * other toggles are members that last only as long as this component. Effects reach the ad code
 * through the store, the AddIds table or the live Instance objects, and a missing instance is
 * skipped.
 */
#include "ads/DOAdsTest.h"

#include "ads/AdKeys.h"
#include "ads/AddIds.h"
#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/AppLovinAdsManager.h"
#include "ads/AppstoreHandler.h"
#include "ads/IH_AdsManager.h"
#include "engine/core/GameObject.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/crosspromo/CrossPromoController.h"

void DOAdsTest::paint(const engine::Ref<engine::Button>& button, bool green) {
    auto* b = button.getOrNull();
    if (!b)
        return;
    // The button's target graphic takes precedence, and an Image on the same object is the
    // fallback. With neither, the colour change is dropped.
    engine::Image* image = b->targetGraphic.getOrNull();
    if (!image)
        image = b->gameObject().get<engine::Image>();
    if (image)
        image->color = green ? kGreen : kRed;
}

void DOAdsTest::Start() {
    CheckAOstatus();
    CheckBannerStatus();
}

void DOAdsTest::CheckAOstatus() {
    // The stored flag is inverted: 1 paints red, and 0 or another value paints green.
    paint(AppOpenButton, engine::Store::of(world()).getInt(AdKeys::ToggleAO) != 1);
}

void DOAdsTest::CheckBannerStatus() {
    int stored = engine::Store::of(world()).getInt(AdKeys::Banner);
    BannerType type;
    // The stored numbers are not the BannerType values: stored 0 is None (2), 1 is TopBanner (0)
    // and 2 is SmartBanner (1). A plain cast would pick the wrong style.
    switch (stored) {
    case 0:
        type = BannerType::None;
        break;
    case 1:
        type = BannerType::TopBanner;
        break;
    case 2:
        type = BannerType::SmartBanner;
        break;
    default:
        // An unknown number leaves both the buttons and the live Adds setting as they were.
        return;
    }
    paint(ShowTopBanner, stored == 1);
    paint(ShowSmartBanner, stored == 2);
    paint(DisableBanner, stored == 0);
    if (auto* adds = Adds::Instance.getOrNull())
        adds->Banner = type;
}

void DOAdsTest::ToggleAppOpenID() {
    auto& store = engine::Store::of(world());
    bool wasOn = store.getInt(AdKeys::ToggleAO) != 0;
    store.setInt(AdKeys::ToggleAO, wasOn ? 0 : 1);
    // Painted with the old value because of the inversion: going from 1 to 0 turns the button
    // green, matching what CheckAOstatus would paint for 0.
    paint(AppOpenButton, wasOn);
}

void DOAdsTest::ToggleBanner(int i) {
    // Stored first, because CheckBannerStatus takes its value from the store and not from the
    // argument.
    engine::Store::of(world()).setInt(AdKeys::Banner, i);
    CheckBannerStatus();
}

void DOAdsTest::ToggleBannerID() {
    BannerState = !BannerState;
    paint(BannerButton, BannerState);
}

void DOAdsTest::ToggleNativeBannerID() {
    NativeState = !NativeState;
    paint(NativeButton, NativeState);
}

void DOAdsTest::ToggleInterstitialID() {
    InterstitialState = !InterstitialState;
    paint(InterstitialButton, InterstitialState);
    AddIds::AppLovinInterstitialId = InterstitialState ? testInterstitialId : std::string();
}

void DOAdsTest::ToggleRewardedID() {
    RewardedState = !RewardedState;
    paint(RewardedButton, RewardedState);
    AddIds::AppLovinRVId = RewardedState ? testRewardedId : std::string();
}

void DOAdsTest::ToggleNativeAdsController() {
    NativeAdsControllerState = !NativeAdsControllerState;
    // The flag flips even when the object is gone, so it counts presses and does not read the
    // object's real state.
    if (auto* g = NativeAdsController.getOrNull())
        g->setActive(NativeAdsControllerState);
}

void DOAdsTest::ToggleAdmobLogger() {
    AdmobLoggerState = !AdmobLoggerState;
    // Affects only messages sent through the adapter's Logger.
    if (auto* adapter = AppLovinAdsManager::Instance.getOrNull())
        adapter->ShowDebug = AdmobLoggerState;
}

void DOAdsTest::RemoveAds() {
    // Goes through the facade instead of writing the flag here, so in-house panels on screen are
    // taken down as well.
    if (auto* facade = AddsCalling::Instance.getOrNull())
        facade->RemoveAdds();
}

void DOAdsTest::RevertRemoveAds() {
    // Only lifts the gate for later requests. Panels that RemoveAdds hid or destroyed are not
    // brought back.
    engine::Store::of(world()).setInt(AdKeys::adspur, 0);
}

void DOAdsTest::ShowInhouse() {
    // Calls the in-house manager directly, so neither the facade's remove-ads check nor the chosen
    // banner style applies.
    IH_AdsManager::show(IH_AdsManager::Slot::SmartBanner);
}

void DOAdsTest::RateUs() {
    // The number must consist of digits, or openAppInStore refuses it with a log line.
    if (auto* handler = AppstoreHandler::Instance(world()))
        handler->openAppInStore(appStoreNumber);
}
