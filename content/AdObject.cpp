/*
 * Builds the ad side of the game in code: one root object with the ad components and five in-house
 * promo panels, and the screens used to try ads out. The network and the ad ids are set up before
 * any ad component is added, and each finished panel then hands its controller to a slot of
 * IH_AdsManager. The test panel and the level list are built switched off, and their Close button
 * hides them instead of destroying them, so they can be opened again. The close and grid callbacks
 * keep engine::Ref handles and check them at each press, because a button's callback runs long
 * after the builder has returned.
 */
#include "content/AdObject.h"

#include "ads/AddIds.h"
#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/AppLovinAdsManager.h"
#include "ads/DOAdsMenuItem.h"
#include "ads/DOAdsTest.h"
#include "ads/IH_AdsManager.h"
#include "ads/LevelsAdsHandler.h"
#include "ads/NativeAdsController.h"
#include "ads/NativeAdsManager.h"
#include "ads/PauseOnShow.h"
#include "content/ScreenKit.h"
#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "sdk/ads/MediationSdk.h"
#include "services/crosspromo/CrossPromoController.h"

#include <functional>
#include <string>

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

using kit::canvas;
using kit::flat::box;
using kit::flat::button;
using kit::flat::label;
using kit::flat::node;
constexpr Color kWhite = kit::colour::white;
constexpr Color kPaper = kit::colour::promoPaper;

// One row of the table in buildAdObject. The height in size also picks the arrangement: above 600
// units panel() makes a card over a full-screen backdrop, otherwise a flat strip with the picture
// at the left and the button at the right. The order is the sorting order of the panel's own
// canvas.
struct PanelLayout {
    const char* name;
    InHouse kind;
    int order;
    Vec2 centre, size;
    bool closable;
    const char* gaString;
};

// The promo window of a full-screen kind: a backdrop over the whole screen that takes
// every touch, and slows the game and pauses its sound while shown, as an ad over it would.
GameObject& fullScreenWindow(World& w, GameObject& root) {
    auto& backdrop = box(w, "PromoWindow", &root, {540, 960}, {1080, 1920}, {0, 0, 0, 0.6f});
    backdrop.rounded = false;
    GameObject& window = backdrop.gameObject();
    window.add<PauseOnShow>();
    // Starts hidden, so that PauseOnShow has nothing shown to react to until an ad opens the
    // window. The strip panels do not come through here and are not switched off by panel().
    window.setActive(false);
    return window;
}

// One in-house panel: its promo window holds the picture, the install button (PlayBtn),
// for the full-screen kinds a second store button (OkBtn) and a close button on a card.
CrossPromoController& panel(World& w, GameObject& parent, const PanelLayout& l) {
    auto& root = canvas(w, l.name, &parent, l.order);
    auto& promo = root.add<CrossPromoController>();
    promo.inHouse = l.kind;
    promo.GAString = l.gaString;
    float h = l.size.y;
    // With the layouts below, the heights 1500 and 1600 are tall, while 420 and 170 are strips.
    bool tall = h > 600;
    // The full-screen kinds show on a card over their backdrop window.
    GameObject& card =
        tall ? box(w, "Card", &fullScreenWindow(w, root), l.centre, l.size, kPaper).gameObject()
             : box(w, "PromoWindow", &root, l.centre, l.size, kPaper).gameObject();
    // For a tall panel the window is the backdrop, not the card, so showing or hiding it takes the
    // card, the touch blocking and the PauseOnShow along together.
    promo.PromoWindow = tall ? *card.parentObject() : card;
    // All positions from here on are worked out from l.centre in canvas coordinates, not relative
    // to the card. The 980 x 1500 card gets a 900 x 825 picture centred at y 780. The 1080 x 170
    // banner gets a 146 square centred at x 540 - 540 + 73 + 12 = 85, which leaves 12 units to the
    // left edge.
    Vec2 pic = tall ? Vec2{l.size.x - 80, h * 0.55f} : Vec2{h - 24, h - 24};
    Vec2 picCentre = tall ? Vec2{l.centre.x, l.centre.y - h * 0.12f}
                          : Vec2{l.centre.x - l.size.x / 2 + pic.x / 2 + 12, l.centre.y};
    auto& image = box(w, "PromoImage", &card, picCentre, pic, kWhite);
    image.preserveAspect = true;
    promo.PromoImage = image;
    // On the 980 x 1500 card the install button lands at y 1410 and the store button at y 1590.
    // With heights of 130 and 100 they keep 65 units between them, so changing either factor or
    // height eats into that gap.
    Vec2 play = tall ? Vec2{l.centre.x, l.centre.y + h * 0.3f}
                     : Vec2{l.centre.x + l.size.x / 2 - 150, l.centre.y};
    promo.PlayBtn = button(w, "PlayBtn", card, play, {260, tall ? 130.f : h * 0.6f}, "Install");
    if (tall) {
        promo.OkBtn = button(w, "OkBtn", card, {l.centre.x, l.centre.y + h * 0.42f}, {420, 100},
                             "Open store");
        auto& title =
            label(w, card, "", {l.centre.x, l.centre.y - h * 0.44f}, {l.size.x - 60, 90}, 56);
        promo.AppName = title;
    }
    if (l.closable) {
        // The button keeps a handle and not the promo reference, so a press after the controller
        // is gone does nothing. Only the two full-screen kinds are closable in the table.
        engine::Ref<CrossPromoController> self(promo);
        button(w, std::string(l.name) + " Close", card,
               {l.centre.x + l.size.x / 2 - 60, l.centre.y - l.size.y / 2 + 60}, {90, 90}, "X",
               [self] {
                   if (auto* p = self.getOrNull())
                       p->HideInhouseAd();
               })
            .backKey = true;
    }
    return promo;
}

// Does its work at most once for each part: the network is looked up in this world, while the ids
// are asked for without a world and so are shared by later worlds. Without an AppInfo subsystem
// the ids load with an empty data path.
void installAdNetwork(World& w) {
    if (!sdk::ads::MediationSdk::find(w))
        sdk::ads::MediationSdk::install(
            w, sdk::ads::MediationSdk::settingsFrom(engine::Config::of(w)));
    if (!AddIds::loaded()) {
        auto* app = w.subsystem<engine::AppInfo>();
        AddIds::load(engine::Config::of(w), app ? app->dataDir() : std::filesystem::path{});
    }
}

} // namespace

// installAdNetwork comes first so that the components added below find the network and the ids in
// place.
GameObject& buildAdObject(World& w) {
    installAdNetwork(w);
    auto& root = w.createObject("AdsManager");
    auto& adds = root.add<Adds>();
    adds.Banner = BannerType::TopBanner;
    adds.Ads = AdsPercentage::P100;
    root.add<AddsCalling>();
    auto& adapter = root.add<AppLovinAdsManager>();
    adapter.bannerAdUnitId = "5b3e9c1d7a2f4e60";
    adapter.mrecAdUnitId = "c81f0a6e3d925b47";
    auto& ih = root.add<IH_AdsManager>();
    root.add<NativeAdsManager>();
    // The entries must stay in the same order as slots below, since the two arrays are matched by
    // index alone. The orders stack the canvases: banners at 600, then the native panel at 700,
    // the app-open panel at 900 and the in-house interstitial at 950 on top.
    const PanelLayout layouts[] = {
        {"IH_Big", InHouse::AppOpen, 900, {540, 960}, {980, 1500}, true, "AppOpen_Click"},
        {"IH_Native", InHouse::Native, 700, {540, 1340}, {980, 420}, false, "Native_Click"},
        {"IH_TopBanner",
         InHouse::TopBanner,
         600,
         kit::kTopBannerStrip.center(),
         {1080, 170},
         false,
         "Banner_Click"},
        {"IH_SmartBanner",
         InHouse::SmartBanner,
         600,
         kit::kSmartBannerStrip.center(),
         {1080, 170},
         false,
         "Banner_Click"},
        {"IH_InHouseAd",
         InHouse::InhouseAd,
         950,
         {540, 960},
         {1000, 1600},
         true,
         "Interstitial_Click"},
    };
    // Pointers to the fields of ih itself, so the loop writes the handles straight into the
    // component. A sixth panel needs an entry in both arrays and a new loop bound.
    engine::Ref<CrossPromoController>* slots[] = {&ih.Big, &ih.Native, &ih.TopBanner,
                                                  &ih.SmartBanner, &ih.InHouseAd};
    for (size_t i = 0; i < 5; ++i)
        *slots[i] = panel(w, root, layouts[i]);
    return root;
}

namespace {

// Stacks the children of a list's content from the top in sibling order, so the list
// closes up when a tile is away or gone.
class VerticalStack final : public engine::Component {
public:
    using Component::Component;
    float spacing = 180;
    // Lays the children out again on each update, so a tile that hides itself leaves no gap after
    // the next one. With the spacing of 180 the active children sit at y 90, 270, 450 and so on.
    // Any position a child was built with is overwritten, x included.
    void Update() override {
        float y = spacing / 2;
        for (auto* child : transform().children()) {
            if (!child->gameObject().activeSelf())
                continue;
            child->setLocalPosition({0, y, 0});
            y += spacing;
        }
    }
};

// The frame shared by the test panel and the list: a canvas without a parent, a full backdrop, a
// title and a Close button that also answers the back key. The caller fills it and switches it
// off.
GameObject& screenRoot(World& w, const std::string& name, int order, const std::string& title) {
    auto& root = canvas(w, name, nullptr, order);
    box(w, "Backdrop", &root, {540, 960}, {1080, 1920}, kPaper).rounded = false;
    label(w, root, title, {540, 110}, {1000, 120}, 64);
    engine::Ref<GameObject> self(root);
    button(w, "Close", root, {540, 1830}, {420, 120}, "Close", [self] {
        if (auto* g = self.getOrNull())
            g->setActive(false);
    }).backKey = true;
    return root;
}

void buildList(World& w, GameObject& root) {
    // The view is 1500 high around y 960, so its top edge is at 210, which is where the content
    // starts. Rows 160 high at a spacing of 180 leave 20 units between them.
    auto& view = node(w, "Scroll View", &root, {540, 960}).add<engine::ScrollView>();
    view.size = {1000, 1500};
    auto& content = node(w, "Content", &view.gameObject(), {540, 210});
    view.content = content;
    content.add<VerticalStack>();
    for (int i = 0; i < 12; ++i) {
        // The tile is created before the row of the same pass, and sibling order is what
        // VerticalStack follows, so it appears between Level 3 and Level 4. While it is active
        // Level 4 sits at y 810, otherwise at 630.
        if (i == 3) {
            auto& tile = w.createObject("AdTile", &content);
            auto& promo = tile.add<CrossPromoController>();
            promo.inHouse = InHouse::Icon;
            promo.ShowAdOnStart = true;
            promo.GAString = "List_Click";
            auto& window = box(w, "PromoWindow", &tile, {540, 0}, {960, 160}, kWhite).gameObject();
            // box takes a canvas position, so the parts of the tile are put back to offsets from
            // their parent; otherwise they would not follow the tile when the stack moves it.
            window.transform().setLocalPosition({0, 0, 0});
            promo.PromoWindow = window;
            auto& image = box(w, "PromoImage", &window, {0, 0}, {140, 140}, kWhite);
            image.gameObject().transform().setLocalPosition({-380, 0, 0});
            image.preserveAspect = true;
            promo.PromoImage = image;
            auto& play = button(w, "PlayBtn", window, {0, 0}, {240, 110}, "Install");
            play.gameObject().transform().setLocalPosition({340, 0, 0});
            for (auto* c : play.gameObject().transform().children())
                c->setLocalPosition({0, 0, 0});
            promo.PlayBtn = play;
            tile.add<LevelsAdsHandler>();
        }
        auto& row = box(w, "Level " + std::to_string(i + 1), &content, {540, 0}, {960, 160},
                        {0.93f, 0.86f, 0.72f, 1});
        label(w, row.gameObject(), "Level " + std::to_string(i + 1), {540, 0}, {900, 140}, 52)
            .gameObject()
            .transform()
            .setLocalPosition({0, 0, 0});
    }
}

} // namespace

GameObject& buildAdListScreen(World& w) {
    GameObject* root = nullptr;
    // The pointer is set inside the callback and dereferenced right after, so this relies on build
    // running the callback before it returns.
    w.build([&] {
        root = &screenRoot(w, "AdListScreen", 2100, "Levels");
        buildList(w, *root);
        root->setActive(false);
    });
    return *root;
}

GameObject& buildAdTestPanel(World& w) {
    GameObject* root = nullptr;
    w.build([&] {
        root = &screenRoot(w, "AdTestPanel", 2000, "Ad test panel");
        auto& panel = root->add<DOAdsTest>();
        const auto& config = engine::Config::of(w);
        // Each field's own value is passed as the fallback, so a key absent from the config leaves
        // the component's default in place.
        panel.testInterstitialId = config.getString("TestInterstitialId", panel.testInterstitialId);
        panel.testRewardedId = config.getString("TestRewardedId", panel.testRewardedId);
        panel.appStoreNumber = config.getString("AppStoreNumber", panel.appStoreNumber);
        engine::Ref<DOAdsTest> p(panel);
        // Places a button in a grid of two columns and gives back a handle for the panel's field.
        // Even indices go to x 280 and odd ones to 800, with 150 units per row: index 15 lands at
        // x 800, y 260 + 7 * 150 = 1310. The cell itself captures by reference and is used only
        // during the build; the button's callback outlives it and so copies p and fn.
        auto cell = [&](int index, const std::string& text, std::function<void(DOAdsTest&)> fn) {
            Vec2 centre{index % 2 == 0 ? 280.f : 800.f, 260.f + float(index / 2) * 150.f};
            return engine::Ref<engine::Button>(
                button(w, text, *root, centre, {480, 120}, text, [p, fn] {
                    if (auto* t = p.getOrNull())
                        fn(*t);
                }));
        };
        panel.AppOpenButton = cell(0, "App open ID", [](auto& t) { t.ToggleAppOpenID(); });
        panel.BannerButton = cell(1, "Banner ID", [](auto& t) { t.ToggleBannerID(); });
        panel.InterstitialButton =
            cell(2, "Interstitial ID", [](auto& t) { t.ToggleInterstitialID(); });
        panel.RewardedButton = cell(3, "Rewarded ID", [](auto& t) { t.ToggleRewardedID(); });
        panel.NativeButton = cell(4, "Native ID", [](auto& t) { t.ToggleNativeBannerID(); });
        cell(5, "Native screen", [](auto& t) { t.ToggleNativeAdsController(); });
        panel.ShowTopBanner = cell(6, "Top banner", [](auto& t) { t.ToggleBanner(1); });
        panel.ShowSmartBanner = cell(7, "Smart banner", [](auto& t) { t.ToggleBanner(2); });
        panel.DisableBanner = cell(8, "No banner", [](auto& t) { t.ToggleBanner(0); });
        cell(9, "Adapter log", [](auto& t) { t.ToggleAdmobLogger(); });
        cell(10, "Remove ads", [](auto& t) { t.RemoveAds(); });
        cell(11, "Ads back", [](auto& t) { t.RevertRemoveAds(); });
        cell(12, "Show in-house", [](auto& t) { t.ShowInhouse(); });
        cell(13, "Rate us", [](auto& t) { t.RateUs(); });
        cell(14, "Debugger", [](auto&) {
            if (auto* a = AppLovinAdsManager::Instance.getOrNull())
                a->OpenDebugger();
        });
        // A canvas of its own and not a child of the panel. Its order of 2100 is above the panel's
        // 2000, so opening it covers the panel and closing it uncovers the panel again.
        auto& list = screenRoot(w, "AdListScreen", 2100, "Levels");
        buildList(w, list);
        list.setActive(false);
        engine::Ref<GameObject> listRef(list);
        cell(15, "Ad list", [listRef](auto&) {
            if (auto* g = listRef.getOrNull())
                g->setActive(true);
        });
        auto& native = w.createObject("NativeScreen", root);
        native.add<NativeAdsController>();
        native.setActive(false);
        panel.NativeAdsController = native;
        root->setActive(false);
    });
    return *root;
}

GameObject* addAdTestPanelEntry(World& w, GameObject& menuCanvas) {
    if (!engine::Config::of(w).getBool("AdTestPanel", false))
        return nullptr;
    // Shared, because the callback is a const lambda that has to store the panel on the first
    // press and find it again on later ones. Nothing of the panel is built until then.
    auto holder = std::make_shared<engine::Ref<GameObject>>();
    // A developer build's entry, in the menu's free top-left corner: labelled, so whoever
    // turned the panel on finds it.
    auto& entry =
        button(w, "DOAdsMenuItem", menuCanvas, {130, 70}, {220, 90}, "AD TEST", [&w, holder] {
            if (!*holder)
                *holder = buildAdTestPanel(w);
            (*holder)->setActive(true);
        });
    entry.gameObject().add<DOAdsMenuItem>();
    return &entry.gameObject();
}

} // namespace content
