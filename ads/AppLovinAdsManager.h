/*
 * Declares the adapter between the ad facade and the mediation SDK. AddsCalling asks whether a
 * format is ready, shows it or calls LoadAds, and the SDK answers through the private event
 * handlers, which start the next reload. The public flags are shared state: the facade writes
 * canShowAppOpen and the test panel writes ShowDebug. SDK types are only forward declared, so
 * including this header does not pull in the SDK.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

#include <string>

namespace sdk::ads {
class MediationSdk;
struct AdInfo;
struct ErrorInfo;
struct Reward;
} // namespace sdk::ads

// The only component that talks to the ad mediation SDK: initialises it, loads and shows
// the interstitial and rewarded ads, offers an SDK banner and MREC with in-house
// fallbacks, reloads after every ad, and shows the app-open ad when focus comes back.
class AppLovinAdsManager final : public engine::Component {
public:
    using Component::Component;

    /// The first live AppLovinAdsManager, or empty.
    static engine::Ref<AppLovinAdsManager> Instance;

    // Gates only what goes through Logger. Load failures and several of the loaded messages are
    // logged regardless.
    bool ShowDebug = false;
    // Read when focus returns. The facade clears it before a full-screen request and the displayed
    // handlers clear it again; the end of LoadingAds sets it.
    bool canShowAppOpen = true;
    // Kept so that LoadAds can stop a reload that is still waiting.
    engine::RoutineHandle LoadingCoroutine;
    std::string bannerAdUnitId;
    std::string adUnitId;
    std::string RewardedadUnitId;
    std::string mrecAdUnitId;
    // Follows the SDK's MREC alone: true from the request until it is hidden or fails to load. The
    // in-house native panel does not change it.
    bool NativeState = false;

    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool focus) override;

    void GetIds();
    // Also false when no SDK is installed, so callers need no separate check for that.
    bool isInterstitialLoaded();
    void LoadInterstitial();
    void ShowInterstitial();
    bool isRewardedLoaded();
    void LoadRewardedAd();
    void ShowRewardedAd();
    // Run by the SDK's initialised event. Each call adds a further set of listeners, so calling it
    // again would make one event run its handler twice.
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    /// Restarts the one LoadingAds routine: memory released now, both formats 1 s later.
    void LoadAds();
    void ShowBanner();
    void HideBanner();
    void ShowNativeBanner();
    void HideNativeBanner();
    bool NativeStatus() { return NativeState; }
    void OpenDebugger();
    // Holds only until the next full-screen ad or finished reload writes the flag.
    void AppOpenState(bool status) { canShowAppOpen = status; }
    void Logger(const std::string& str);
    void ClearMemory();

private:
    void Init();
    // Defined in AppLovinAdsManager.cpp, so it can be used only from that file.
    template <class E, class H> void listen(E& event, H handler);
    sdk::ads::MediationSdk* sdk();
    void logError(const char* what, const sdk::ads::ErrorInfo& e);
    engine::Routine LoadingAds();
    engine::Routine ShowInHouseBanner();
    engine::Routine ShowInHouseNative();

    // Handler parameters must match what the event passes: a failed load brings only the error,
    // while a failed display brings the error and the ad info.
    void OnInterstitialLoadedEvent(const std::string& unit, const sdk::ads::AdInfo& info);
    void OnInterstitialLoadFailedEvent(const std::string& unit, const sdk::ads::ErrorInfo& e);
    void OnInterstitialDisplayedEvent(const std::string& unit, const sdk::ads::AdInfo& info);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& unit, const sdk::ads::ErrorInfo& e,
                                              const sdk::ads::AdInfo& info);
    void OnInterstitialHiddenEvent(const std::string& unit, const sdk::ads::AdInfo& info);
    void OnRewardedAdLoadedEvent(const std::string& unit, const sdk::ads::AdInfo& info);
    void OnRewardedAdLoadFailedEvent(const std::string& unit, const sdk::ads::ErrorInfo& e);
    void OnRewardedAdDisplayedEvent(const std::string& unit, const sdk::ads::AdInfo& info);
    void OnRewardedAdFailedToDisplayEvent(const std::string& unit, const sdk::ads::ErrorInfo& e,
                                          const sdk::ads::AdInfo& info);
    void OnRewardedAdHiddenEvent(const std::string& unit, const sdk::ads::AdInfo& info);
    void OnBannerAdLoadedEvent(const std::string& unit, const sdk::ads::AdInfo& info);
    void OnBannerAdLoadFailedEvent(const std::string& unit, const sdk::ads::ErrorInfo& e);
    void OnMRecAdLoadedEvent(const std::string& unit, const sdk::ads::AdInfo& info);
    void OnMRecAdLoadFailedEvent(const std::string& unit, const sdk::ads::ErrorInfo& e);

    // Banner and MREC listeners are attached at the first show, not at initialisation, and these
    // flags keep that to one time each.
    bool m_bannerListeners = false;
    bool m_mrecListeners = false;
};
