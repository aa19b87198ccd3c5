/*
 * Runs one in-house ad placement: it picks an app, fills the panel and opens the app's store page
 * on a click. ShowAd is the hub. The one-shot timer in RefreshAd calls it again, and so does a
 * click, which keeps the rotation going. HideInhouseAd breaks that chain until something calls
 * ShowAd again.
 */
#include "services/crosspromo/CrossPromoController.h"

#include "ads/AddsCalling.h"
#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/ServiceHosts.h"
#include "services/analytics/GoogleAnalytics_Android.h"
#include "services/crosspromo/Utils.h"

void CrossPromoController::ShowAd() {
    AddsCalling* facade = AddsCalling::Instance.getOrNull();
    // An early return starts no new timer, so a rotation still running when ads are removed ends
    // at its next tick.
    if (!facade || facade->NoAdsPurchased())
        return;
    if (Apps.empty())
        return;
    const AppItem item = Apps[size_t(world().random().range(0, int(Apps.size())))];
    auto action = getBtnAction(item.Id);
    for (engine::Button* b : {PlayBtn.getOrNull(), OkBtn.getOrNull()})
        if (b) {
            b->removeAllListeners();
            b->addListener(action);
        }
    // Only the app-open panel carries a title, and it is the game's own: that panel greets
    // the player coming back to this game, with the promoted app below it.
    if (inHouse == InHouse::AppOpen)
        if (auto* t = AppName.getOrNull())
            t->text = engine::AppInfo::of(world()).productName();
    if (auto* image = PromoImage.getOrNull())
        image->sprite = Utils::GetPromoSprite(world(), inHouse, item.Id);
    if (auto* w = PromoWindow.getOrNull())
        w->setActive(true);
    // A click can come while a timer is pending. Without the stop both chains would go on, and the
    // ads would change too often.
    refresh.stop();
    refresh = startCoroutine(RefreshAd());
    GoogleAnalytics(item.AppTitle);
}

engine::Routine CrossPromoController::RefreshAd() {
    // Real time: a paused game keeps rotating its in-house ads.
    co_await engine::WaitForSecondsRealtime(RefreshTime);
    ShowAd();
}

void CrossPromoController::HideInhouseAd() {
    refresh.stop();
    if (auto* w = PromoWindow.getOrNull())
        w->setActive(false);
}

void CrossPromoController::ShowBanner() {
    if (auto* facade = AddsCalling::Instance.getOrNull())
        facade->ShowBanner();
}

void CrossPromoController::GoogleAnalytics(const std::string& str) {
    if (LogOn)
        log().info(str);
    try {
        // An empty Instance throws here, and so does a send in a world without a web client; both
        // end in the same log line.
        GoogleAnalytics_Android::Instance->LogScreen(str);
    } catch (const std::exception&) {
        log().info("No Instance");
    }
}

std::function<void()> CrossPromoController::getBtnAction(const std::string& id) {
    return [self = engine::Ref<CrossPromoController>(*this), id] {
        CrossPromoController& me = self.get();
        engine::World& w = me.world();
        engine::AppInfo::of(w).openUrl(ServiceHosts::storePageUrl(engine::Config::of(w), id));
        // When a next app is shown, a click reports three times: that app's title from ShowAd,
        // then GAString, then the id clicked.
        me.ShowAd();
        me.GoogleAnalytics(me.GAString);
        me.GoogleAnalytics(id);
    };
}
