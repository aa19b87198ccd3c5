#include "services/crosspromo/CrossPromoController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void CrossPromoController::Start() {
    if (auto* w = PromoWindow.getOrNull())
        w->setActive(false);
}

void CrossPromoController::ShowAd() {}

void CrossPromoController::HideInhouseAd() {
    refresh.stop();
    if (auto* w = PromoWindow.getOrNull())
        w->setActive(false);
}

void CrossPromoController::ShowBanner() {}

void CrossPromoController::GoogleAnalytics(const std::string& str) {
    if (LogOn)
        log().info(str);
}

std::function<void()> CrossPromoController::getBtnAction(const std::string& id) {
    return [] {};
}
