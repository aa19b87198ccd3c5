#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Button;
class GameObject;
} // namespace engine

// The developer panel for trying the ad subsystem on a device: banner style, test ad
// units, adapter logging, the native ad controller, the remove-ads flag, an in-house ad on
// demand and the rate button. Toggle buttons show their state in red or green.
class DOAdsTest final : public engine::Component {
public:
    using Component::Component;

    engine::Ref<engine::GameObject> NativeAdsController;
    bool NativeAdsControllerState = false;
    bool AdmobLoggerState = false;
    bool BannerState = false;
    bool InterstitialState = false;
    bool RewardedState = false;
    bool NativeState = false;
    engine::Ref<engine::Button> AppOpenButton;
    engine::Ref<engine::Button> BannerButton;
    engine::Ref<engine::Button> InterstitialButton;
    engine::Ref<engine::Button> RewardedButton;
    engine::Ref<engine::Button> NativeButton;
    engine::Ref<engine::Button> ShowTopBanner;
    engine::Ref<engine::Button> ShowSmartBanner;
    engine::Ref<engine::Button> DisableBanner;

    // Build settings, set by the panel builder from the config keys "TestInterstitialId",
    // "TestRewardedId" and "AppStoreNumber": the network's published test units and the
    // store application number.
    std::string testInterstitialId = kTestInterstitialId;
    std::string testRewardedId = kTestRewardedId;
    std::string appStoreNumber = kAppStoreNumber;
    static constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* kAppStoreNumber = "6449182735";

    void Start() override;

    void CheckAOstatus();
    void CheckBannerStatus();
    void ToggleAppOpenID();
    void ToggleBanner(int i);
    void ToggleBannerID();
    void ToggleNativeBannerID();
    void ToggleInterstitialID();
    void ToggleRewardedID();
    void ToggleNativeAdsController();
    void ToggleAdmobLogger();
    void RemoveAds();
    void RevertRemoveAds();
    void ShowInhouse();
    void RateUs();

    static constexpr engine::Color kRed{1, 0, 0, 1};
    static constexpr engine::Color kGreen{0, 1, 0, 1};
    /// Colours the button's image green (true) or red (false); nothing without an image.
    static void paint(const engine::Ref<engine::Button>& button, bool green);
};
