/*
 * Gives the rest of the ad code static access to the panels of one shared Instance. slot() turns a
 * slot into a panel, and show(), hide() and showing() go through it, so each of them copes with a
 * missing instance or panel.
 */
#include "ads/IH_AdsManager.h"

#include "engine/core/GameObject.h"
#include "services/crosspromo/CrossPromoController.h"

engine::Ref<IH_AdsManager> IH_AdsManager::Instance;

void IH_AdsManager::Awake() {
    // A later copy leaves a live Instance in place, so the static calls do not reach the later
    // copy's panels.
    if (!Instance)
        Instance = *this;
}

CrossPromoController* IH_AdsManager::slot(Slot s) {
    auto* m = Instance.getOrNull();
    if (!m)
        return nullptr;
    switch (s) {
    case Slot::Big:
        return m->Big.getOrNull();
    case Slot::Native:
        return m->Native.getOrNull();
    case Slot::TopBanner:
        return m->TopBanner.getOrNull();
    case Slot::SmartBanner:
        return m->SmartBanner.getOrNull();
    case Slot::InHouseAd:
        return m->InHouseAd.getOrNull();
    }
    return nullptr;
}

void IH_AdsManager::show(Slot s) {
    if (auto* c = slot(s))
        c->ShowAd();
}

void IH_AdsManager::hide(Slot s) {
    if (auto* c = slot(s))
        c->HideInhouseAd();
}

bool IH_AdsManager::showing(Slot s) {
    auto* c = slot(s);
    auto* window = c ? c->PromoWindow.getOrNull() : nullptr;
    return window && window->activeInHierarchy();
}
