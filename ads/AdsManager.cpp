/*
 * Forwards static calls to the ad facade and the analytics object through one catch-all helper, so
 * a failing target becomes a silent no-op for the caller.
 */
#include "ads/AdsManager.h"

#include "ads/AddsCalling.h"
#include "engine/app/AppInfo.h"
#include "services/analytics/DOAnalytics.h"

namespace {
// Callers dereference Instance inside the lambda, so whatever that step throws is caught too.
template <class F> void quietly(F&& f) {
    try {
        f();
    } catch (...) {
    }
}
} // namespace

void AdsManager::Interstitial_Ad() {
    quietly([] { AddsCalling::Instance->ShowAds(); });
}

void AdsManager::Rewarded_Ad() {
    quietly([] { AddsCalling::Instance->ShowRewardedAds(); });
}

void AdsManager::Analytics(const std::string& str) {
    quietly([&] { DOAnalytics::Instance->LogScreen(str); });
}

void AdsManager::Rate_Us() {
    quietly([] { AddsCalling::Instance->ShowRating(); });
}

void AdsManager::MoreGames() {
    quietly([] { AddsCalling::Instance->MoreGames(); });
}

void AdsManager::Unload_Resources(engine::World& world) {
    auto& app = engine::AppInfo::of(world);
    // Collection goes first, so assets held only by garbage are already unreferenced when the
    // release runs.
    app.collectGarbage();
    app.releaseUnusedAssets();
}
