/*
 * Builds a snapshot from two sources, the mediation SDK for the network's banner and IH_AdsManager
 * for the in-house strips. A missing source leaves its part false.
 */
#include "ads/ShownBanners.h"

#include "ads/AppLovinAdsManager.h"
#include "ads/IH_AdsManager.h"
#include "sdk/ads/MediationSdk.h"

ShownBanners ShownBanners::now(engine::World& world) {
    ShownBanners shown;
    // The adapter always places the network's banner at the top centre.
    if (auto* adapter = AppLovinAdsManager::Instance.getOrNull())
        if (auto* sdk = sdk::ads::MediationSdk::find(world))
            shown.top = sdk->bannerVisible(adapter->bannerAdUnitId);
    shown.top = shown.top || IH_AdsManager::showing(IH_AdsManager::Slot::TopBanner);
    shown.smart = IH_AdsManager::showing(IH_AdsManager::Slot::SmartBanner);
    return shown;
}
