/*
 * Hides both in-house banner slots on enable and asks the AddsCalling facade for a banner on
 * disable.
 */
#include "ads/HideBanner.h"

#include "ads/AddsCalling.h"
#include "ads/IH_AdsManager.h"

void HideBanner::OnEnable() {
    IH_AdsManager::hide(IH_AdsManager::Slot::TopBanner);
    IH_AdsManager::hide(IH_AdsManager::Slot::SmartBanner);
}

void HideBanner::OnDisable() {
    AddsCalling::Instance->ShowBanner();
}
