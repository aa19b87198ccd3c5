#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

#include <string>

class AppLovinAdsManager;

// The one component screens call for ads: applies the stored gates, picks a ready SDK
// format or falls back to the in-house ad, shows the in-house banner, native and app-open
// ads, opens the store page and removes ads.
class AddsCalling final : public engine::Component {
public:
    using Component::Component;

    /// The first live AddsCalling, or empty.
    static engine::Ref<AddsCalling> Instance;

    /// The adapter, taken from AppLovinAdsManager::Instance at the first frame.
    engine::Ref<AppLovinAdsManager> _AppLovinAdsManager;

    void Awake() override;
    void Start() override;

    /// Stored "adspur" is non-zero.
    bool NoAdsPurchased();
    /// Stored "Show_Ads" is non-zero.
    bool CanShowAd();
    /// Gated interstitial request; the first one of an install only starts ads.
    void ShowAds();
    /// The interstitial chain without the "Show_Ads" and "LessAds" gates.
    void ShowInAppsAdds();
    /// Rewarded request; not gated by the remove-ads flag, no result.
    void ShowRewardedAds();
    void ShowBanner();
    void ShowNativeAd();
    void ShowAppOpenAd();
    void ShowRating();
    void MoreGames();
    /// Stores the remove-ads flag and hides every in-house panel on screen; scroll-list
    /// tiles are destroyed.
    void RemoveAdds();
    /// A web-analytics screen view; a failure is logged as "Analytics Error: ...".
    void GoogleAnalytic(const std::string& str);

private:
    void AppLovinAds();
    void AppLovinRewardedAds();
    void showFullScreen(bool rewardedFirst);
    void openStorePage();
    engine::Routine SetTime(float remembered);

    engine::RoutineHandle m_setTime;
    float m_rememberedScale = 1;
};
