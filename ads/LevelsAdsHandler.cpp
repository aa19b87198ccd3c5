/*
 * Takes its tile out of the scroll list in Awake(), then looks once a frame until the promo window
 * is active and puts the tile back. With ads removed, the tile is destroyed instead.
 */
#include "ads/LevelsAdsHandler.h"

#include "ads/AddsCalling.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/ScrollView.h"
#include "services/crosspromo/CrossPromoController.h"

void LevelsAdsHandler::Awake() {
    if (AddsCalling::Instance->NoAdsPurchased()) {
        world().destroy(gameObject());
        return;
    }
    if (auto* parent = gameObject().parentObject())
        m_ScrollRect = parent->getInParent<engine::ScrollView>();
    m_ScrollViewAdd = gameObject().get<CrossPromoController>();
    m_ScrollViewAdd->PromoWindow->setActive(false);
    // Index and local position are relative to the parent, so both are read before the tile is
    // detached below.
    c = transform().siblingIndex();
    m_place = transform().localPosition();
    transform().setParent(nullptr);
    startCoroutine(AdsLoadCheck());
}

engine::Routine LevelsAdsHandler::AdsLoadCheck() {
    while (true) {
        auto* window = m_ScrollViewAdd->PromoWindow.getOrNull();
        if (window && window->activeInHierarchy()) {
            auto& content = *m_ScrollRect->content;
            transform().setParent(&content.transform(), false);
            // Set after the parent, because the index counts among the content's children.
            transform().setSiblingIndex(c);
            transform().setLocalPosition(m_place);
            transform().setLocalScale(engine::Vec3::one());
            co_return;
        }
        co_await engine::NextFrame{};
    }
}
