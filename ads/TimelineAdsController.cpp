/*
 * Shows the in-house smart banner on enable and hides it on disable, provided ads are not removed
 * and the banner type is None.
 */
#include "ads/TimelineAdsController.h"

#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/IH_AdsManager.h"

namespace {
bool applies() {
    return !AddsCalling::Instance->NoAdsPurchased() && Adds::currentBanner() == BannerType::None;
}
} // namespace

void TimelineAdsController::OnEnable() {
    if (applies())
        IH_AdsManager::show(IH_AdsManager::Slot::SmartBanner);
}

void TimelineAdsController::OnDisable() {
    if (applies())
        IH_AdsManager::hide(IH_AdsManager::Slot::SmartBanner);
}
