#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace engine {
class ScrollView;
}
class CrossPromoController;

// A scroll-list tile holding an in-house ad: it waits outside the list until its ad has
// been filled and shown, then joins the list at its place.
class LevelsAdsHandler final : public engine::Component {
public:
    using Component::Component;

    engine::Ref<engine::ScrollView> m_ScrollRect;
    engine::Ref<CrossPromoController> m_ScrollViewAdd;
    int c = 0;

    void Awake() override;

private:
    engine::Routine AdsLoadCheck();
    engine::Vec3 m_place; ///< local position in the list, kept while the tile waits outside
};
