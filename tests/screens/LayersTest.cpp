// What covers what on the level screen: every panel's dimmer draws over the HUD, the
// tutorial and the level's hint lines.

#include "tests/screens/support/ScreenWorld.h"

#include "ads/IH_AdsManager.h"
#include "content/AdObject.h"
#include "content/LevelScene.h"
#include "content/MainMenuScene.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/Widget.h"
#include "game/Game_Manager.h"
#include "screens/UI_Manager.h"
#include "services/crosspromo/CrossPromoController.h"

#include <string>

namespace {

// The first level's shape: a tutorial with hint lines.
const char* kHintLevel = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 1, "RewardTime": 100, "Tutorial": true},
  "hints": {"name": "-Lvl_1-", "A": "Tap a screw", "B": "Tap a hole"},
  "holes": [{"id": "h1", "position": [-2, 1.5]}, {"id": "h2", "position": [2, 1.5]},
            {"id": "h3", "position": [0, -4]}],
  "screws": [{"id": "s1", "hole": "h1"}, {"id": "s2", "hole": "h2"}],
  "planks": [{"id": "p1", "outline": {"size": [5.2, 1.0], "cornerRadius": 0.4},
              "openings": ["h1", "h2"], "position": [0, 1.5]}]
})";

// Walks up the parents from g. The walk starts at g itself, so an object counts as within itself.
bool within(const engine::GameObject& g, const engine::GameObject& root) {
    for (const engine::GameObject* p = &g; p; p = p->parentObject())
        if (p == &root)
            return true;
    return false;
}

class Layers : public screentest::ScreenWorld {};

TEST_F(Layers, EveryPanelsDimmerCoversEverythingElseOnScreen) {
    useLevels({kHintLevel});
    startLevel();
    // The hint object is switched on by hand, so that its lines are on screen when the panels are
    // compared with them.
    engine::GameObject& hints = gm().level->transform().child(0).gameObject();
    hints.setActive(true);
    ASSERT_TRUE(shown("HintA"));
    ASSERT_TRUE(shown("TutorialOverlay"));
    const std::pair<const char*, engine::Ref<engine::GameObject>> panels[] = {
        {"PausePanel", ui().PausePanel},
        {"WinPanel", ui().WinPanel},
        {"ChestPanel", ui().ChestPanel},
        {"WarningPanel", ui().WarningPanel},
        {"WarningBombPanel", ui().WarningBombPanel}};
    for (const auto& [name, ref] : panels) {
        engine::GameObject& panel = ref.get();
        panel.setActive(true);
        step();
        // The list is taken as draw order: a widget with a higher index draws over those before
        // it. It is collected again for each panel, since it depends on what is active.
        auto widgets = engine::collectWidgets(*world);
        // The list's size stands for "not found", and the assertion after the loop relies on that.
        size_t dim = widgets.size();
        // Keeps only the first match: if the panel's widgets sit at 12, 13 and 14 of 40, dim goes
        // from 40 to 12 and the later ones no longer pass the second test.
        for (size_t i = 0; i < widgets.size(); ++i)
            if (within(widgets[i].widget->gameObject(), panel) && dim == widgets.size())
                dim = i;
        ASSERT_LT(dim, widgets.size()) << name;
        EXPECT_EQ(widgets[dim].widget->gameObject().name, "Dim") << name;
        // From the dimmer to the end of the list every widget must belong to the panel, otherwise
        // something else would show undimmed on top of it.
        for (size_t i = dim; i < widgets.size(); ++i)
            EXPECT_TRUE(within(widgets[i].widget->gameObject(), panel))
                << widgets[i].widget->gameObject().name << " draws over the dimmer of " << name;
        // Closed again before the next round, as its widgets could otherwise come after the next
        // panel's dimmer and fail that check.
        panel.setActive(false);
    }
}

// The loading overlay fills the screen: a banner or the native ad never draws over it, and a
// full-screen ad that comes up while it is shown draws over it.
TEST_F(Layers, TheLoadingOverlayCoversTheBannersAndNotTheFullScreenAds) {
    using Slot = IH_AdsManager::Slot;
    // The ad object is built once, and its slots are used in both scenes below.
    boot();
    content::buildAdObject(*world);
    step();
    for (const char* scene : {content::kMainMenuScene, content::kLevelScene}) {
        SCOPED_TRACE(scene);
        world->loadSceneNow(scene);
        step();
        // All four windows are opened together, so one list holds everything that is compared with
        // the overlay.
        for (Slot s : {Slot::TopBanner, Slot::SmartBanner, Slot::Native, Slot::Big})
            IH_AdsManager::slot(s)->PromoWindow->setActive(true);
        engine::GameObject& loading = *world->findAny("Loading");
        loading.setActive(true);
        step();
        auto widgets = engine::collectWidgets(*world);
        // Index of the lowest-drawn widget under root, or the list's size when it has none.
        auto first = [&](const engine::GameObject& root) {
            for (size_t i = 0; i < widgets.size(); ++i)
                if (within(widgets[i].widget->gameObject(), root))
                    return i;
            return widgets.size();
        };
        // Index of the topmost widget under root. Without a match it is the list's size too, which
        // fails the "below the cover" check rather than passing it.
        auto last = [&](const engine::GameObject& root) {
            size_t at = widgets.size();
            for (size_t i = 0; i < widgets.size(); ++i)
                if (within(widgets[i].widget->gameObject(), root))
                    at = i;
            return at;
        };
        const size_t cover = first(loading);
        ASSERT_LT(cover, widgets.size());
        // Even the topmost widget of each banner must come before the overlay's lowest one.
        for (Slot s : {Slot::TopBanner, Slot::SmartBanner, Slot::Native})
            EXPECT_LT(last(*IH_AdsManager::slot(s)->PromoWindow), cover);
        // The other way round for the full-screen ad: its lowest widget must come after the
        // overlay's topmost.
        EXPECT_GT(first(*IH_AdsManager::slot(Slot::Big)->PromoWindow), last(loading));
        for (Slot s : {Slot::TopBanner, Slot::SmartBanner, Slot::Native, Slot::Big})
            IH_AdsManager::slot(s)->PromoWindow->setActive(false);
    }
}

} // namespace
