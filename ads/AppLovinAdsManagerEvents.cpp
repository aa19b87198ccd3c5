// The adapter's SDK event handlers.
#include "ads/AppLovinAdsManager.h"

#include "ads/IH_AdsManager.h"
#include "engine/core/Log.h"
#include "sdk/ads/AdEvents.h"

using sdk::ads::AdInfo;
using sdk::ads::ErrorInfo;
using Slot = IH_AdsManager::Slot;

// Writes a warning whatever ShowDebug says. For "MREC", code 3 and message "timeout" the line
// reads: MREC failed to load: code 3, timeout.
void AppLovinAdsManager::logError(const char* what, const ErrorInfo& e) {
    log().warning(std::string(what) + " failed to load: code " + std::to_string(e.code) + ", " +
                  e.message);
}

void AppLovinAdsManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {
    log().info("Loaded Inter");
}

void AppLovinAdsManager::OnInterstitialLoadFailedEvent(const std::string&, const ErrorInfo& e) {
    // Only logs. The next attempt comes with a later LoadAds, for example when a facade request
    // finds neither format ready.
    logError("Interstitial", e);
}

void AppLovinAdsManager::OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) {
    // The facade has already cleared this flag, but a LoadingAds run still waiting at that point
    // may have set it again before the ad appeared.
    canShowAppOpen = false;
    IH_AdsManager::hide(Slot::Big);
}

void AppLovinAdsManager::OnInterstitialAdFailedToDisplayEvent(const std::string&, const ErrorInfo&,
                                                              const AdInfo&) {
    // Handled like a closed ad. Besides refilling, LoadingAds sets canShowAppOpen back to true;
    // without it the flag cleared for this request would stay false.
    LoadAds();
}

void AppLovinAdsManager::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
    LoadAds();
}

void AppLovinAdsManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {
    log().info("Loaded Rewarded");
}

void AppLovinAdsManager::OnRewardedAdLoadFailedEvent(const std::string&, const ErrorInfo& e) {
    logError("Rewarded ad", e);
}

void AppLovinAdsManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {
    // Same rule as for the interstitial: no app-open panel may open over, or remain under, the ad.
    canShowAppOpen = false;
    IH_AdsManager::hide(Slot::Big);
}

void AppLovinAdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const ErrorInfo&,
                                                          const AdInfo&) {
    LoadAds();
}

void AppLovinAdsManager::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) {
    // Closing triggers the reload whether or not a reward was earned, since the reward event has
    // no part in it.
    LoadAds();
}

void AppLovinAdsManager::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) {
    log().info("Loaded Banner");
    // Both styles are hidden, because the style may have changed since an in-house banner was put
    // up.
    IH_AdsManager::hide(Slot::TopBanner);
    IH_AdsManager::hide(Slot::SmartBanner);
}

void AppLovinAdsManager::OnBannerAdLoadFailedEvent(const std::string&, const ErrorInfo& e) {
    logError("Banner", e);
    // The panel depends on the current banner style; with None nothing appears.
    startCoroutine(ShowInHouseBanner());
}

void AppLovinAdsManager::OnMRecAdLoadedEvent(const std::string&, const AdInfo&) {
    Logger("Loaded MREC");
    IH_AdsManager::hide(Slot::Native);
}

void AppLovinAdsManager::OnMRecAdLoadFailedEvent(const std::string&, const ErrorInfo& e) {
    logError("MREC", e);
    // Cleared because the in-house panel that follows is not an SDK MREC.
    NativeState = false;
    startCoroutine(ShowInHouseNative());
}
