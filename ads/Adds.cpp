/*
 * Publishes the first live settings component and runs one start-up routine that sets the stored
 * flags, then asks AddsCalling for the banner after 7 seconds and the app-open ad 2 seconds later.
 */
#include "ads/Adds.h"

#include "ads/AdKeys.h"
#include "ads/AddsCalling.h"
#include "engine/app/AppInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"

engine::Ref<Adds> Adds::Instance;

void Adds::Awake() {
    if (!Instance)
        Instance = *this;
}

void Adds::Start() {
    startCoroutine(startUp());
}

BannerType Adds::currentBanner() {
    auto* a = Instance.getOrNull();
    return a ? a->Banner : BannerType::None;
}

AdsPercentage Adds::currentAds() {
    auto* a = Instance.getOrNull();
    return a ? a->Ads : AdsPercentage::P100;
}

engine::Routine Adds::startUp() {
    engine::AppInfo::of(world()).setSleepTimeout(-1);
    world().dontDestroyOnLoad(gameObject());
    auto& store = engine::Store::of(world());
    // AddsCalling::ShowAppOpenAd compares with exactly 1, so larger values are brought down to 1.
    // A stored 0 without AdsEnabled stays 0.
    if (store.getInt(AdKeys::Show_Ads) > 0 || store.getInt(AdKeys::AdsEnabled) == 1)
        store.setInt(AdKeys::Show_Ads, 1);
    store.setInt(AdKeys::LessAds, 0);
    co_await engine::WaitForSeconds{7};
    // Checked again after each wait, because the facade may be gone by then.
    if (!AddsCalling::Instance)
        co_return;
    AddsCalling::Instance->ShowBanner();
    co_await engine::WaitForSeconds{2};
    if (!AddsCalling::Instance)
        co_return;
    AddsCalling::Instance->ShowAppOpenAd();
}
