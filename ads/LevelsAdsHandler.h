#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

class CrossPromoController;

// A scroll-list tile holding an in-house ad: it waits outside the list until its ad has
// been filled and shown, then joins the list at its place.
class LevelsAdsHandler final : public engine::Component {
public:
    using Component::Component;

    engine::Ref<engine::GameObject> m_ScrollRect;
    engine::Ref<CrossPromoController> m_ScrollViewAdd;
    int c = 0;

    void Awake() override;

private:
    engine::Routine AdsLoadCheck();
};
