/*
 * Each frame Update() hides a watched ad that is showing and drops its flag, so one setting of a
 * flag hides once. Resetting() clears what is left.
 */
#include "ads/NativeAdsManager.h"

#include "ads/Adds.h"
#include "ads/IH_AdsManager.h"

using Slot = IH_AdsManager::Slot;

engine::Ref<NativeAdsManager> NativeAdsManager::Instance;

void NativeAdsManager::Awake() {
    if (!Instance)
        Instance = *this;
}

void NativeAdsManager::Update() {
    if (CheckBanner && Adds::currentBanner() == BannerType::None &&
        IH_AdsManager::showing(Slot::SmartBanner)) {
        IH_AdsManager::hide(Slot::SmartBanner);
        CheckBanner = false;
    }
    if (CheckNative && IH_AdsManager::showing(Slot::Native)) {
        IH_AdsManager::hide(Slot::Native);
        CheckNative = false;
    }
}

void NativeAdsManager::Reset() {
    // Closes at 0 s and 3 s must end the watch at 8 s; the older countdown would clear the flags
    // at 5 s.
    if (co.running())
        co.stop();
    co = startCoroutine(Resetting());
}

engine::Routine NativeAdsManager::Resetting() {
    co_await engine::WaitForSecondsRealtime{5};
    CheckBanner = false;
    CheckNative = false;
}
