#include "ads/AdOverlays.h"

#include "ads/IH_AdsManager.h"
#include "sdk/ads/MediationSdk.h"

void closeAdOverlays(engine::World& world) {
    IH_AdsManager::hide(IH_AdsManager::Slot::InHouseAd);
    IH_AdsManager::hide(IH_AdsManager::Slot::Big);
    // The network decides: a countdown still running keeps its ad up.
    if (auto* sdk = sdk::ads::MediationSdk::find(world); sdk && sdk->fullscreenShowing())
        sdk->closeFullscreenAd();
}
