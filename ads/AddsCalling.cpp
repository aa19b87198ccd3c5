#include "ads/AddsCalling.h"

#include "ads/AdKeys.h"
#include "ads/Adds.h"
#include "ads/AppLovinAdsManager.h"
#include "ads/IH_AdsManager.h"
#include "ads/LevelsAdsHandler.h"
#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/net/Url.h"
#include "engine/store/Store.h"
#include "services/ServiceHosts.h"
#include "services/analytics/GoogleAnalytics.h"
#include "services/crosspromo/CrossPromoController.h"
#include "services/crosspromo/Utils.h"

using Slot = IH_AdsManager::Slot;

engine::Ref<AddsCalling> AddsCalling::Instance;

void AddsCalling::Awake() {
    if (!Instance)
        Instance = *this;
}

void AddsCalling::Start() {
    _AppLovinAdsManager = AppLovinAdsManager::Instance;
}

bool AddsCalling::NoAdsPurchased() {
    return engine::Store::of(world()).getInt(AdKeys::adspur) != 0;
}

bool AddsCalling::CanShowAd() {
    return engine::Store::of(world()).getInt(AdKeys::Show_Ads) != 0;
}

void AddsCalling::ShowAds() {
    if (NoAdsPurchased())
        return;
    auto& store = engine::Store::of(world());
    if (store.getInt(AdKeys::Show_Ads) == 0) {
        store.setInt(AdKeys::Show_Ads, 1);
        return;
    }
    bool p50 = Adds::currentAds() == AdsPercentage::P50;
    if (p50 && store.getInt(AdKeys::LessAds) == 1) {
        store.setInt(AdKeys::LessAds, 0);
        return;
    }
    AppLovinAds();
    if (p50)
        store.setInt(AdKeys::LessAds, 1);
}

void AddsCalling::ShowInAppsAdds() {
    if (!NoAdsPurchased())
        AppLovinAds();
}

void AddsCalling::ShowRewardedAds() {
    AppLovinRewardedAds();
}

// Without an adapter both formats count as not ready, so the request still ends in the
// in-house ad instead of an exception in the caller's button or win sequence.
void AddsCalling::AppLovinAds() {
    showFullScreen(false);
}

void AddsCalling::AppLovinRewardedAds() {
    showFullScreen(true);
}

// The two chains are mirror images: the asked-for format, else the other one (reported as
// a fallback), else the in-house ad and a reload of both.
void AddsCalling::showFullScreen(bool rewardedFirst) {
    auto* ads = _AppLovinAdsManager.getOrNull();
    if (ads)
        ads->canShowAppOpen = false;
    auto ready = [ads](bool rewarded) {
        return ads && (rewarded ? ads->isRewardedLoaded() : ads->isInterstitialLoaded());
    };
    auto show = [ads](bool rewarded) {
        if (rewarded)
            ads->ShowRewardedAd();
        else
            ads->ShowInterstitial();
    };
    if (ready(rewardedFirst)) {
        show(rewardedFirst);
        return;
    }
    if (ready(!rewardedFirst)) {
        show(!rewardedFirst);
        GoogleAnalytic(rewardedFirst ? "AppLovinRVAds_Failed" : "AppLovinIntAds_Failed");
        return;
    }
    if (ads)
        ads->LoadAds();
    IH_AdsManager::show(Slot::InHouseAd);
    if (ads)
        ads->canShowAppOpen = true;
    GoogleAnalytic("All_Ads_Failed");
}

void AddsCalling::ShowBanner() {
    if (NoAdsPurchased())
        return;
    switch (Adds::currentBanner()) {
    case BannerType::TopBanner:
        IH_AdsManager::show(Slot::TopBanner);
        break;
    case BannerType::SmartBanner:
        IH_AdsManager::show(Slot::SmartBanner);
        break;
    case BannerType::None:
        break;
    }
}

void AddsCalling::ShowNativeAd() {
    if (!NoAdsPurchased())
        IH_AdsManager::show(Slot::Native);
}

void AddsCalling::ShowAppOpenAd() {
    if (!NoAdsPurchased() && engine::Store::of(world()).getInt(AdKeys::Show_Ads) == 1)
        IH_AdsManager::show(Slot::Big);
}

void AddsCalling::ShowRating() {
    // A second rating within the half second must not take the 1 it set for the game's own
    // scale, or a paused game would stay running: keep the first remembered value.
    if (m_setTime.running())
        m_setTime.stop();
    else
        m_rememberedScale = world().time().timeScale;
    m_setTime = startCoroutine(SetTime(m_rememberedScale));
    openStorePage();
    GoogleAnalytic("RU");
}

void AddsCalling::MoreGames() {
    openStorePage();
}

void AddsCalling::openStorePage() {
    auto& app = engine::AppInfo::of(world());
    // The id names a store page: only the package-identifier form may reach an address.
    if (!Utils::isValidAppId(app.packageId())) {
        log().warning("Store page not opened: \"" + engine::url::escapeQueryValue(app.packageId()) +
                      "\" is not a package identifier");
        return;
    }
    app.openUrl(ServiceHosts::storePageUrl(engine::Config::of(world()), app.packageId()));
}

void AddsCalling::RemoveAdds() {
    engine::Store::of(world()).setInt(AdKeys::adspur, 1);
    for (auto* panel : world().findObjectsOfType<CrossPromoController>()) {
        panel->HideInhouseAd();
        if (panel->gameObject().get<LevelsAdsHandler>())
            world().destroy(panel->gameObject());
    }
}

void AddsCalling::GoogleAnalytic(const std::string& str) {
    try {
        GoogleAnalytics::Instance->LogScreen(str);
    } catch (const std::exception& e) {
        log().info(std::string("Analytics Error: ") + e.what());
    } catch (...) {
        log().info("Analytics Error: unknown exception");
    }
}

engine::Routine AddsCalling::SetTime(float remembered) {
    if (remembered < 1)
        world().time().timeScale = 1;
    co_await engine::WaitForSecondsRealtime{0.5};
    world().time().timeScale = remembered;
}
