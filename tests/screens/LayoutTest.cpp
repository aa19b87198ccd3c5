// Banner strips kept clear: the HUD, the tool row and the menu move out of a shown banner's
// strip, and the board camera frames every piece in the area left.

#include "tests/screens/support/ScreenWorld.h"

#include "ads/AppLovinAdsManager.h"
#include "ads/IH_AdsManager.h"
#include "content/AdObject.h"
#include "content/MainMenuScene.h"
#include "content/level/BoardGeometry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widget.h"
#include "game/Game_Manager.h"
#include "screens/ScreenLayout.h"
#include "sdk/ads/AdViews.h"
#include "sdk/ads/MediationSdk.h"
#include "services/crosspromo/CrossPromoController.h"

#include <cmath>
#include <string>

namespace {

using engine::Rect;

// Holes from just under the HUD to just over the tool row, wider than the board: no
// framing shows them all as the scene's camera does, with or without a banner.
const char* kTallLevel = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 1, "RewardTime": 100},
  "holes": [{"id": "h1", "position": [-4.6, 6.1]}, {"id": "h2", "position": [4.6, 6.1]},
            {"id": "h3", "position": [-4.6, -7.3]}, {"id": "h4", "position": [4.6, -7.3]}],
  "screws": [{"id": "s1", "hole": "h1"}, {"id": "s2", "hole": "h2"}],
  "planks": [{"id": "p1", "outline": {"size": [10, 1.0], "cornerRadius": 0.4},
              "openings": ["h1", "h2"], "position": [0, 6.1]}]
})";

// Shared edges count as inside, so a piece may touch the border of the area.
bool inside(Rect r, Rect area) {
    return r.x >= area.x && r.y >= area.y && r.right() <= area.right() &&
           r.bottom() <= area.bottom();
}

// True only when the two overlap in a non-empty rectangle.
bool meets(Rect a, Rect b) {
    return !a.intersect(b).empty();
}

class Layout : public screentest::ScreenWorld {
protected:
    // Takes the first ScreenLayout of the current scene and does not check that there is one, so a
    // scene that has it must be loaded first.
    ScreenLayout& layout() { return *world->findObjectsOfType<ScreenLayout>().front(); }
    engine::Camera& camera() { return *engine::Camera::main(*world); }
    Rect rect(const std::string& name) { return object(name).get<engine::Widget>()->screenRect(); }
    // Where a piece shows: its centre and a point its radius away, projected.
    Rect onScreen(engine::GameObject& g, float radius) {
        // The radius is measured along x after projection and used for both axes. A centre at x
        // 540 with its edge point at 574 gives r = 34 and a square 68 wide starting at 506.
        engine::Vec3 c = camera().worldToScreenPoint(g.transform().position());
        engine::Vec3 e =
            camera().worldToScreenPoint(g.transform().position() + engine::Vec3{radius, 0, 0});
        float r = e.x - c.x;
        return {c.x - r, c.y - r, 2 * r, 2 * r};
    }
    std::vector<engine::GameObject*> levelObjects(const char* tag) {
        std::vector<engine::GameObject*> out;
        for (auto* g : world->findAllWithTag(tag))
            out.push_back(g);
        return out;
    }
    // Every hole and screw head lies whole in the area between the bands and the strips.
    void expectPiecesInView(const std::string& what) {
        // Screen y grows downwards, so the free area runs from the bottom of the HUD band to the
        // top of the tool row.
        const Rect hud = rect("HudBand"), tools = rect("ToolRow");
        Rect area{0, hud.bottom(), 1080, tools.y - hud.bottom()};
        // The strips are checked against the same area only while their banner is applied; without
        // a banner a strip takes no room.
        if (layout().applied().top)
            EXPECT_GE(area.y, rect("TopBannerStrip").bottom()) << what;
        if (layout().applied().smart)
            EXPECT_LE(area.bottom(), rect("SmartBannerStrip").y) << what;
        std::vector<std::pair<engine::GameObject*, float>> pieces;
        for (auto* hole : levelObjects("Bolt"))
            pieces.push_back({hole, 0.34f});
        // The tagged object is the screw's root, while its head is two levels down, so the head's
        // position is the one projected.
        for (auto* screw : levelObjects("Nut"))
            pieces.push_back({&screw->transform().child(0).child(0).gameObject(), 0.34f});
        // Without this an empty level would pass, as the loop below would check nothing.
        ASSERT_FALSE(pieces.empty());
        for (auto [g, radius] : pieces) {
            Rect r = onScreen(*g, radius);
            EXPECT_TRUE(inside(r, area))
                << what << ": " << g->name << " at " << r.x << "," << r.y
                << " outside the area from " << area.y << " to " << area.bottom();
        }
    }
};

TEST_F(Layout, EachBannerStyleKeepsTheControlsOutOfItsStripAndEveryPieceInView) {
    struct Case {
        const char* name;
        ShownBanners banners;
    };
    const Case cases[] = {{"no banner", {}},
                          {"top banner", {.top = true}},
                          {"smart banner", {.smart = true}},
                          {"both", {.top = true, .smart = true}}};
    // The ordinary level and the tall one both go through all four banner cases. The cases follow
    // each other in one loaded level, so a layout must also undo what the one before it moved.
    for (const char* level : {kLevel, kTallLevel}) {
        useLevels({level});
        startLevel();
        for (const Case& c : cases) {
            // The banners are passed in directly, so no ad has to be shown for this test.
            layout().apply(c.banners);
            step();
            const std::string what = std::string(c.name) + (level == kLevel ? "" : ", tall level");
            const Rect top = rect("TopBannerStrip"), smart = rect("SmartBannerStrip");
            // These controls lie at the top and are compared with the top strip only. With no top
            // banner the condition is false at once and the check passes.
            for (const char* name : {"HudBand", "PauseBTN", "CoinBar", "LevelNumberText",
                                     "TimeSlider", "FreeCoinsBTN"})
                EXPECT_EQ(c.banners.top && meets(rect(name), top), false) << what << ": " << name;
            for (const char* name : {"BombBTN", "ToolRow"})
                EXPECT_EQ(c.banners.smart && meets(rect(name), smart), false)
                    << what << ": " << name;
            expectPiecesInView(what);
            // A bought tool shows where it is seen whole, above the tool row.
            const engine::Vec3 tool =
                camera().worldToScreenPoint(object("BombTransform").transform().position() +
                                            engine::Vec3{0, 0, content::board::kToolLift});
            // The tool's place is projected from the world and must land 150 above the tool row,
            // within one unit, however the camera is framed.
            EXPECT_NEAR(tool.y, rect("ToolRow").y - 150, 1) << what;
            // Being more than 150 below the HUD band as well, the tool has room on both sides.
            EXPECT_GT(tool.y, rect("HudBand").bottom() + 150) << what;
        }
    }
}

// Two screws on a plank much wider than the span of its holes.
const char* kWidePlank = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 1, "RewardTime": 100},
  "holes": [{"id": "h1", "position": [-1.5, 0]}, {"id": "h2", "position": [1.5, 0]},
            {"id": "h3", "position": [0, -2]}],
  "screws": [{"id": "s1", "hole": "h1"}, {"id": "s2", "hole": "h2"}],
  "planks": [{"id": "p1", "outline": {"size": [9.6, 1.0], "cornerRadius": 0.4},
              "openings": ["h1", "h2"], "position": [0, 0]}]
})";

// How much closer than the scene's framing the camera frames now.
float zoomOf(const engine::Camera& camera) {
    const float half = content::board::kCameraFieldOfView * 0.5f * engine::kDeg2Rad;
    return std::tan(half) / std::tan(camera.fieldOfView * 0.5f * engine::kDeg2Rad);
}

// A board that fits grows into the area between the bands, as far as its planks stay whole
// in it and no further than the layout's limit; one that does not fit is framed wider. Taps
// follow the framing.
TEST_F(Layout, ABoardGrowsIntoTheAreaAsFarAsItsPlanksAllowAndTapsFollow) {
    startLevel();
    EXPECT_NEAR(zoomOf(camera()), layout().maxZoom, 1e-3) << "a small board, to the limit";
    const Rect area = layout().boardArea();
    const Rect h3 = onScreen(object("h3"), 0.34f);
    const Rect h1 = onScreen(object("h1"), 0.34f);
    EXPECT_NEAR(area.y + area.h / 2 - h1.y, h3.bottom() - (area.y + area.h / 2), 40)
        << "in the middle of the area";

    useLevels({kWidePlank});
    startLevel();
    const float zoom = zoomOf(camera());
    EXPECT_GT(zoom, 1.05f);
    EXPECT_LT(zoom, layout().maxZoom);
    const engine::Vec3 plankAt = object("p1").transform().position();
    const engine::Vec3 left = camera().worldToScreenPoint(plankAt - engine::Vec3{4.8f, 0, 0});
    const engine::Vec3 right = camera().worldToScreenPoint(plankAt + engine::Vec3{4.8f, 0, 0});
    EXPECT_NEAR(left.x, area.x, 1) << "the plank fills the area's width";
    EXPECT_NEAR(right.x, area.right(), 1);

    // Reframed under a top banner, a tap where the screw now shows still lifts it.
    useLevels({kTallLevel});
    startLevel();
    layout().apply({.top = true});
    step();
    EXPECT_LT(zoomOf(camera()), 1.f);
    engine::GameObject& screw = object("s1");
    engine::Vec3 p = camera().worldToScreenPoint(screw.transform().child(0).child(0).position());
    world->subsystem<engine::Input>()->injectTap({p.x, p.y});
    step();
    EXPECT_EQ(gm().Screw.getOrNull(), &screw);
}

TEST_F(Layout, TheLevelFollowsTheBannersAsTheyComeAndGo) {
    startLevel();
    content::buildAdObject(*world);
    step();
    // The HUD's place with no banner: every later position is this value, or this value plus the
    // bottom of the top strip.
    const float hudTop = rect("HudBand").y;
    engine::GameObject& banner =
        IH_AdsManager::slot(IH_AdsManager::Slot::TopBanner)->PromoWindow.get();
    // Only the window is switched on. The layout has to notice it by itself within the next frame.
    banner.setActive(true);
    step();
    EXPECT_TRUE(layout().applied().top);
    EXPECT_EQ(rect("HudBand").y, hudTop + rect("TopBannerStrip").bottom());
    // The in-house banner lies inside the strip the layout keeps clear.
    Rect shown = banner.get<engine::Widget>()->screenRect();
    EXPECT_TRUE(inside(shown, rect("TopBannerStrip")));
    expectPiecesInView("top banner come");

    banner.setActive(false);
    step();
    EXPECT_FALSE(layout().applied().top);
    // The exact starting value must return, so the shift may not add up over repeated banners.
    EXPECT_EQ(rect("HudBand").y, hudTop);

    // The network's banner takes the same strip.
    auto& sdk = sdk::ads::MediationSdk::of(*world);
    sdk.setSdkKey(std::string(86, 'k'));
    sdk.initializeSdk();
    run(1);
    AppLovinAdsManager& adapter = *AppLovinAdsManager::Instance;
    sdk.network().setUnit(adapter.bannerAdUnitId, 1, 0.5);
    adapter.ShowBanner();
    run(0.6);
    // Stops here if the network's banner never came up, since the layout checks after it would
    // then say nothing about it.
    ASSERT_TRUE(sdk.bannerVisible(adapter.bannerAdUnitId));
    EXPECT_TRUE(layout().applied().top);
    EXPECT_EQ(rect("HudBand").y, hudTop + rect("TopBannerStrip").bottom());
    // The banner's body is measured, the part that must fit in the strip.
    shown = sdk.views()
                .adView(false, adapter.bannerAdUnitId)
                ->findChild("Body")
                ->get<engine::Widget>()
                ->screenRect();
    EXPECT_TRUE(inside(shown, rect("TopBannerStrip")));
    adapter.HideBanner();
    step();
    // Hiding the network's banner gives the strip back, just as closing the in-house one did.
    EXPECT_EQ(rect("HudBand").y, hudTop);
}

TEST_F(Layout, TheMenuKeepsItsCoinsAndLinksOutOfTheBannerStrips) {
    boot();
    world->loadSceneNow(content::kMainMenuScene);
    step();
    content::buildAdObject(*world);
    step();
    // One banner at a time, each compared with all the menu's controls by its real rectangle
    // rather than by the reserved strip.
    for (auto slot : {IH_AdsManager::Slot::TopBanner, IH_AdsManager::Slot::SmartBanner}) {
        engine::GameObject& banner = IH_AdsManager::slot(slot)->PromoWindow.get();
        banner.setActive(true);
        step();
        const Rect shown = banner.get<engine::Widget>()->screenRect();
        for (const char* name : {"CoinBAR", "PlayBTN", "RateBTN", "MoreBTN", "LinkBTN", "Settings",
                                 "SoundOffBTN", "MusicSlider"})
            EXPECT_FALSE(meets(rect(name), shown)) << name;
        // Hidden before the next slot, so each round judges a single banner.
        banner.setActive(false);
        step();
    }
}

} // namespace
