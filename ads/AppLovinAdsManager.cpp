/*
 * Drives the mediation SDK through a cycle of load, show and reload. Start copies the unit ids and
 * initialises the SDK, whose initialised event attaches the full-screen listeners and starts the
 * first loads. From then on the show methods display only what is ready, and the event handlers
 * call LoadAds to refill. canShowAppOpen links this cycle to the app-open ad: it is false while a
 * full-screen ad is up and returns to true when LoadingAds ends.
 */
#include "ads/AppLovinAdsManager.h"

#include "ads/AddIds.h"
#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/IH_AdsManager.h"
#include "engine/app/AppInfo.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "sdk/ads/MediationSdk.h"

using sdk::ads::AdInfo;
using sdk::ads::ErrorInfo;
using Slot = IH_AdsManager::Slot;

engine::Ref<AppLovinAdsManager> AppLovinAdsManager::Instance;

void AppLovinAdsManager::Awake() {
    if (!Instance)
        Instance = *this;
}

void AppLovinAdsManager::Start() {
    // Must come before Init, because the loads started by the initialised event use these ids.
    GetIds();
    Init();
}

sdk::ads::MediationSdk* AppLovinAdsManager::sdk() {
    return sdk::ads::MediationSdk::find(world());
}

void AppLovinAdsManager::GetIds() {
    // These are copies: a later change in AddIds has no effect on the adapter until GetIds runs
    // again.
    adUnitId = AddIds::AppLovinInterstitialId;
    RewardedadUnitId = AddIds::AppLovinRVId;
}

namespace {
// The generic lambda takes any argument list, so the one helper fits events with different
// signatures.
template <class E> void ignore(E& event) {
    event += [](const auto&...) {};
}
} // namespace

// The SDK outlives this component, so listeners hold a Ref and go quiet once it is gone.
template <class E, class H> void AppLovinAdsManager::listen(E& event, H handler) {
    engine::Ref<AppLovinAdsManager> self(*this);
    // The argument list comes from the event, so the same template serves the two-argument
    // handlers and the three-argument display-failure handlers.
    event += [self, handler](const auto&... args) {
        if (auto* me = self.getOrNull())
            (me->*handler)(args...);
    };
}

void AppLovinAdsManager::Init() {
    auto* s = sdk();
    if (!s) {
        log().warning("AppLovinAdsManager: no ad mediation SDK is installed");
        return;
    }
    engine::Ref<AppLovinAdsManager> self(*this);
    // Subscribed before initializeSdk, so the event is not missed even if it is raised during that
    // call. Loading waits for this event rather than following initializeSdk directly.
    s->onSdkInitialized += [self](const sdk::ads::SdkConfiguration&) {
        if (auto* me = self.getOrNull()) {
            me->InitializeInterstitialAds();
            me->InitializeRewardedAds();
        }
    };
    s->setSdkKey(AddIds::ApplovinSdkKey);
    s->initializeSdk();
    Logger("Initializing");
}

void AppLovinAdsManager::InitializeInterstitialAds() {
    auto* s = sdk();
    if (!s)
        return;
    auto& ev = s->interstitial;
    listen(ev.onAdLoaded, &AppLovinAdsManager::OnInterstitialLoadedEvent);
    listen(ev.onAdLoadFailed, &AppLovinAdsManager::OnInterstitialLoadFailedEvent);
    listen(ev.onAdDisplayed, &AppLovinAdsManager::OnInterstitialDisplayedEvent);
    ignore(ev.onAdClicked);
    listen(ev.onAdHidden, &AppLovinAdsManager::OnInterstitialHiddenEvent);
    listen(ev.onAdDisplayFailed, &AppLovinAdsManager::OnInterstitialAdFailedToDisplayEvent);
    // Comes last, so the result of this first load already finds its listeners.
    LoadInterstitial();
}

void AppLovinAdsManager::InitializeRewardedAds() {
    auto* s = sdk();
    if (!s)
        return;
    auto& ev = s->rewarded;
    listen(ev.onAdLoaded, &AppLovinAdsManager::OnRewardedAdLoadedEvent);
    listen(ev.onAdLoadFailed, &AppLovinAdsManager::OnRewardedAdLoadFailedEvent);
    listen(ev.onAdDisplayed, &AppLovinAdsManager::OnRewardedAdDisplayedEvent);
    ignore(ev.onAdClicked);
    ignore(ev.onAdRevenuePaid);
    listen(ev.onAdHidden, &AppLovinAdsManager::OnRewardedAdHiddenEvent);
    listen(ev.onAdDisplayFailed, &AppLovinAdsManager::OnRewardedAdFailedToDisplayEvent);
    ignore(ev.onAdReceivedReward); // rewards are the callers' business
    LoadRewardedAd();
}

bool AppLovinAdsManager::isInterstitialLoaded() {
    auto* s = sdk();
    return s && s->isInterstitialReady(adUnitId);
}

void AppLovinAdsManager::LoadInterstitial() {
    // A ready ad is kept and not requested again. A load still under way does not count as ready,
    // so a call during it does reach the SDK.
    if (!isInterstitialLoaded())
        if (auto* s = sdk())
            s->loadInterstitial(adUnitId);
}

void AppLovinAdsManager::ShowInterstitial() {
    // A true result implies that the SDK was found, which is why sdk() is dereferenced here
    // without its own null check.
    if (isInterstitialLoaded())
        sdk()->showInterstitial(adUnitId);
}

bool AppLovinAdsManager::isRewardedLoaded() {
    auto* s = sdk();
    return s && s->isRewardedAdReady(RewardedadUnitId);
}

void AppLovinAdsManager::LoadRewardedAd() {
    if (!isRewardedLoaded())
        if (auto* s = sdk())
            s->loadRewardedAd(RewardedadUnitId);
}

void AppLovinAdsManager::ShowRewardedAd() {
    if (isRewardedLoaded())
        sdk()->showRewardedAd(RewardedadUnitId);
}

void AppLovinAdsManager::LoadAds() {
    // Stopping the pending run turns a burst of calls into one load pass: calls at 0 s and 0.4 s
    // lead to a single pass at 1.4 s. The restart also postpones the moment canShowAppOpen becomes
    // true.
    if (LoadingCoroutine.running())
        LoadingCoroutine.stop();
    LoadingCoroutine = startCoroutine(LoadingAds());
}

engine::Routine AppLovinAdsManager::LoadingAds() {
    ClearMemory();
    // Counts game time, unlike the real-time waits further down, so while timeScale is 0 neither
    // the reload nor the release of canShowAppOpen happens.
    co_await engine::WaitForSeconds{1};
    if (!isInterstitialLoaded())
        LoadInterstitial();
    if (!isRewardedLoaded())
        LoadRewardedAd();
    // Set once the loads are requested, not when they finish, so a failed load cannot keep the
    // app-open ad blocked.
    canShowAppOpen = true;
}

void AppLovinAdsManager::ClearMemory() {
    if (auto* app = world().subsystem<engine::AppInfo>()) {
        app->collectGarbage();
        app->releaseUnusedAssets();
    }
}

void AppLovinAdsManager::ShowBanner() {
    // Takes down the SDK banner and both in-house panels first, so the new banner does not join an
    // old one. Without an SDK the method ends with no banner shown.
    HideBanner();
    auto* s = sdk();
    if (!s)
        return;
    s->createBanner(bannerAdUnitId, sdk::ads::AdViewPosition::TopCenter);
    // The listeners are attached once per component. Without the flag each call would add another
    // set, and one failed load would then start several ShowInHouseBanner routines.
    if (!m_bannerListeners) {
        m_bannerListeners = true;
        auto& ev = s->banner;
        listen(ev.onAdLoaded, &AppLovinAdsManager::OnBannerAdLoadedEvent);
        listen(ev.onAdLoadFailed, &AppLovinAdsManager::OnBannerAdLoadFailedEvent);
        ignore(ev.onAdClicked);
        ignore(ev.onAdRevenuePaid);
        ignore(ev.onAdExpanded);
        ignore(ev.onAdCollapsed);
    }
    s->showBanner(bannerAdUnitId);
}

void AppLovinAdsManager::HideBanner() {
    if (auto* s = sdk())
        s->hideBanner(bannerAdUnitId);
    IH_AdsManager::hide(Slot::TopBanner);
    IH_AdsManager::hide(Slot::SmartBanner);
}

void AppLovinAdsManager::ShowNativeBanner() {
    // Also resets NativeState, so when there is no SDK NativeStatus reports false after this call.
    HideNativeBanner();
    auto* s = sdk();
    if (!s)
        return;
    s->createMRec(mrecAdUnitId, sdk::ads::AdViewPosition::CenterLeft);
    if (!m_mrecListeners) {
        m_mrecListeners = true;
        auto& ev = s->mrec;
        listen(ev.onAdLoaded, &AppLovinAdsManager::OnMRecAdLoadedEvent);
        listen(ev.onAdLoadFailed, &AppLovinAdsManager::OnMRecAdLoadFailedEvent);
        ignore(ev.onAdClicked);
        ignore(ev.onAdRevenuePaid);
        ignore(ev.onAdExpanded);
        ignore(ev.onAdCollapsed);
    }
    s->showMRec(mrecAdUnitId);
    // Means requested, not loaded: OnMRecAdLoadFailedEvent sets it back to false.
    NativeState = true;
}

void AppLovinAdsManager::HideNativeBanner() {
    if (auto* s = sdk())
        s->hideMRec(mrecAdUnitId);
    NativeState = false;
}

void AppLovinAdsManager::OpenDebugger() {
    if (auto* s = sdk())
        s->showMediationDebugger();
}

void AppLovinAdsManager::Logger(const std::string& str) {
    if (ShowDebug)
        log().info(str);
}

void AppLovinAdsManager::OnApplicationFocus(bool focus) {
    // Runs on losing focus as well as on gaining it, so a panel left from an earlier return is
    // gone before a new one is considered. ShowAppOpenAd applies the stored gates itself.
    IH_AdsManager::hide(Slot::Big);
    if (canShowAppOpen && focus)
        if (auto* facade = AddsCalling::Instance.getOrNull())
            facade->ShowAppOpenAd();
}

engine::Routine AppLovinAdsManager::ShowInHouseBanner() {
    // Real time, so the fallback appears even when the game is paused with a timeScale of 0.
    co_await engine::WaitForSecondsRealtime{0.1};
    // Read after the wait, so a banner style changed in the meantime is the one used.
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

engine::Routine AppLovinAdsManager::ShowInHouseNative() {
    co_await engine::WaitForSecondsRealtime{0.1};
    IH_AdsManager::show(Slot::Native);
}
