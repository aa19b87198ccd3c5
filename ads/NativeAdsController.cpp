/*
 * Works with NativeAdsManager: opening the screen turns its watch flags off so the native ad can
 * stay up, and closing it turns them on, hides the ad and starts the countdown. Neither side does
 * anything once ads are removed.
 */
#include "ads/NativeAdsController.h"

#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/IH_AdsManager.h"
#include "ads/NativeAdsManager.h"

using Slot = IH_AdsManager::Slot;

void NativeAdsController::OnEnable() {
    auto& facade = *AddsCalling::Instance;
    if (facade.NoAdsPurchased())
        return;
    auto& watch = *NativeAdsManager::Instance;
    // Cleared before the ads are shown: a flag left by an earlier close would let Update() hide
    // them again.
    watch.CheckBanner = false;
    watch.CheckNative = false;
    facade.ShowNativeAd();
    if (Adds::currentBanner() == BannerType::None) {
        IH_AdsManager::show(Slot::SmartBanner);
        IH_AdsManager::hide(Slot::TopBanner);
    }
}

void NativeAdsController::OnDisable() {
    auto& facade = *AddsCalling::Instance;
    if (facade.NoAdsPurchased())
        return;
    auto& watch = *NativeAdsManager::Instance;
    watch.CheckBanner = true;
    watch.CheckNative = true;
    facade.ShowBanner();
    IH_AdsManager::hide(Slot::Native);
    if (Adds::currentBanner() == BannerType::None)
        IH_AdsManager::hide(Slot::SmartBanner);
    watch.Reset();
}
