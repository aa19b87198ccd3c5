#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CrossPromoController;

// Holds the five in-house ad panels that the facade, the adapter and the screen-bound
// controllers show and hide.
class IH_AdsManager final : public engine::Component {
public:
    using Component::Component;

    enum class Slot { Big, Native, TopBanner, SmartBanner, InHouseAd };

    /// The first live IH_AdsManager, or empty.
    static engine::Ref<IH_AdsManager> Instance;

    engine::Ref<CrossPromoController> Big; ///< the app-open ad
    engine::Ref<CrossPromoController> Native;
    engine::Ref<CrossPromoController> TopBanner;
    engine::Ref<CrossPromoController> SmartBanner;
    engine::Ref<CrossPromoController> InHouseAd;

    void Awake() override;

    /// The panel in the slot of Instance, or nullptr when there is no Instance or no panel.
    static CrossPromoController* slot(Slot s);
    /// ShowAd() on the slot's panel; nothing when there is none.
    static void show(Slot s);
    /// HideInhouseAd() on the slot's panel; nothing when there is none.
    static void hide(Slot s);
    /// Whether the slot's promo window is on screen.
    static bool showing(Slot s);
};
