#pragma once

#include "ads/AdsPercentage.h"
#include "ads/BannerType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

// The build's ad settings: banner style and interstitial frequency. Its first frame primes
// the stored ad state and, in game time, requests the first banner and the app-open ad.
class Adds final : public engine::Component {
public:
    using Component::Component;

    /// The first live Adds, or empty.
    static engine::Ref<Adds> Instance;

    BannerType Banner = BannerType::None;
    AdsPercentage Ads = AdsPercentage::P100;

    void Awake() override;
    void Start() override;

    /// Banner of Instance; None when there is none.
    static BannerType currentBanner();
    /// Ads of Instance; P100 when there is none.
    static AdsPercentage currentAds();

private:
    engine::Routine startUp();
};
