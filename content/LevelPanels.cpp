// The level screen's HUD, top bar, chest panel, win panel and the coin flight's canvas.

#include "content/LevelScreen.h"

#include "content/ScreenKit.h"
#include "content/art/Models.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ToolUnlocks.h"
#include "screens/AudioManager.h"
#include "screens/UI_Manager.h"

namespace content::levelscreen {

using engine::GameObject;
using engine::Vec2;
using engine::World;
namespace colour = kit::colour;

namespace {

constexpr int kMarkers = 5;
// The bar runs from x 210 to 870. That leaves the free coins button (20 to 190) on its left and
// the time text (890 to 1050) on its right, so a change of left or width has to keep both clear.
constexpr float kBarLeft = 210, kBarWidth = 660, kBarY = 262;

// A button that works once per level, as a reward should.
void oncePerLevel(engine::Button& b) {
    // The listener outlives this call, so it holds a Ref of its own and not the parameter.
    engine::Ref<engine::Button> ref(b);
    b.addListener([ref] { ref->interactable = false; });
}

engine::Button& toolButton(World& world, GameObject& parent, const std::string& name, float x,
                           const std::string& title, int price, engine::Color colour,
                           AudioManager& am) {
    // Made with no caption and no action: the title and price are drawn as children, and the
    // callers put the button in ui.DownBTNs, through which UI_Manager reaches it.
    engine::Button& b =
        kit::button(world, name, parent, {x, 1785}, {290, 170}, colour, "", 0, nullptr);
    kit::clickSound(b, am);
    kit::label(world, "Title", b.gameObject(), {0, -32}, title, 46);
    // The trailing underscore keeps this node apart from the parameter price, which the label
    // below still needs.
    GameObject& price_ = kit::node(world, "Price", &b.gameObject(), {0, 38});
    kit::box(world, "Back", price_, {}, {200, 58}, {0, 0, 0, 0.25f}, 29);
    kit::coin(world, "Coin", price_, {-62, 0}, 46);
    kit::label(world, "Text", price_, {22, 0}, std::to_string(price), 40).size = {120, 58};
    return b;
}

} // namespace

// Builds the band, the timer and the tool row under one "GamePlayPanel", and stores in
// UI_Manager's fields the parts that change during play. The level number and the marker labels
// start empty and the time at "00:00"; they are filled through those fields.
void buildHud(World& world, GameObject& canvas, UI_Manager& ui, AudioManager& am) {
    GameObject& panel = kit::node(world, "GamePlayPanel", &canvas);
    ui.GamePlayPanel = panel;
    // The band moves as one below a top banner; the board is framed below it.
    GameObject& hud = kit::node(world, "TopHud", &panel);
    // A touch on the band is the HUD's, never the board's; the board is framed below it.
    kit::box(world, "HudBand", hud, {540, 170}, {1080, 340}, colour::hud, 0).raycastTarget = true;

    GameObject& badge =
        kit::box(world, "LevelBadge", hud, {540, 95}, {280, 120}, colour::orange, 60).gameObject();
    kit::label(world, "Caption", badge, {0, -30}, "LEVEL", 30, colour::card);
    ui.LevelNumberText = kit::label(world, "LevelNumberText", badge, {0, 16}, "", 62);

    // The timer: seconds left, with the reward markers over the band of each tier.
    engine::Slider& timer = kit::bar(world, "TimeSlider", hud, {kBarLeft + kBarWidth / 2, kBarY},
                                     {kBarWidth, 40}, colour::green);
    ui.TimeSlider = timer;
    ui.timetextinGP = kit::label(world, "TimeText", hud, {970, kBarY}, "00:00", 44);
    ui.timetextinGP->size = {160, 60};
    // Markers are made from the highest tier down, so ui.cashImg[0] is "Marker5" at the right end
    // and ui.cashImg[4] is "Marker1" at the left. Code that indexes the list relies on this order.
    for (int i = 0; i < kMarkers; ++i) {
        const int tier = kMarkers - i;
        // Each tier owns a fifth of the bar, 132 wide, and its marker stands at the middle of it:
        // tier 5 at 210 + 660 * 4.5 / 5 = 804, tier 1 at 276.
        const float x = kBarLeft + kBarWidth * (float(tier) - 0.5f) / kMarkers;
        // The coin spans y 179 to 241, just above the bar's top at 242. Its label spans 283 to
        // 337, between the bar's foot at 282 and the band's at 340, and is as wide as one tier, so
        // neighbouring labels meet but do not overlap.
        engine::Image& marker =
            kit::coin(world, "Marker" + std::to_string(tier), hud, {x, kBarY - 52}, 62, 192);
        // Large enough to read in a desktop browser's window, where the screen is drawn at
        // some 0.4 of its size: at 30 the "+" of "+860" was a dot.
        kit::label(world, "Label", marker.gameObject(), {0, 100}, "", 40, colour::gold).size = {132,
                                                                                                54};
        ui.cashImg.emplace_back(marker);
    }

    // Captured by value in the button's callback, which runs long after this function has
    // returned.
    engine::Ref<UI_Manager> self(ui);
    engine::Button& free = kit::button(world, "FreeCoinsBTN", hud, {105, kBarY}, {170, 84},
                                       colour::purple, "", 0, [self] { self->rewardcashFunc(); });
    oncePerLevel(free);
    kit::clickSound(free, am);
    kit::label(world, "Play", free.gameObject(), {-50, 0}, "\u25B6", 30);
    kit::label(world, "Amount", free.gameObject(), {16, 0}, "+200", 34).size = {110, 60};

    // The row moves as one above a smart banner; the board is framed above it.
    GameObject& tools = kit::node(world, "DownBTNs", &panel);
    kit::area(world, "ToolRow", tools, {0, 1685, 1080, 200});
    // The order of these three calls fixes the indices in ui.DownBTNs: 0 bomb, 1 hammer, 2 drill.
    // Centres 340 apart and buttons 290 wide leave gaps of 50.
    ui.DownBTNs.emplace_back(
        toolButton(world, tools, "BombBTN", 200, "BOMB", kPriceBomb, colour::red, am));
    ui.DownBTNs.emplace_back(
        toolButton(world, tools, "HammerBTN", 540, "HAMMER", kPriceHammer, colour::teal, am));
    ui.DownBTNs.emplace_back(
        toolButton(world, tools, "DrillBTN", 880, "DRILL", kPriceNewBolt, colour::orange, am));
}

// Builds the pause button and the coin counter on a node of their own beside the HUD's, so the two
// can be moved or hidden separately.
void buildTopBar(World& world, GameObject& canvas, UI_Manager& ui, AudioManager& am) {
    engine::Ref<UI_Manager> self(ui);
    // Moves as one below a top banner.
    GameObject& bar = kit::node(world, "TopBar", &canvas);
    engine::Button& pause = kit::button(world, "PauseBTN", bar, {95, 95}, {120, 120}, colour::teal,
                                        "", 0, [self] { self->pauseFunc(); });
    kit::clickSound(pause, am);
    pause.backKey = true; // back with nothing open pauses
    kit::box(world, "BarL", pause.gameObject(), {-16, 0}, {18, 54}, colour::white, 6);
    kit::box(world, "BarR", pause.gameObject(), {16, 0}, {18, 54}, colour::white, 6);
    ui.pauseBTN = pause;

    // The pill spans x 735 to 1035. Its coin ends at 809 and the text box starts at 815, so a long
    // sum has 200 units before it leaves its box.
    GameObject& pill =
        kit::box(world, "CoinBar", bar, {885, 95}, {300, 92}, colour::hud, 46).gameObject();
    ui.Corner = kit::coin(world, "Corner", pill, {-118, 0}, 84).gameObject();
    ui.cointxt = kit::label(world, "CoinText", pill, {30, 0}, "0", 48);
    ui.cointxt->size = {200, 70};
}

// Builds the offer to unlock a tool early. The panel is filled first, then hidden and handed to
// UI_Manager, which opens it through ui.ChestPanel.
void buildChestPanel(World& world, GameObject& canvas, UI_Manager& ui, AudioManager& am) {
    GameObject& panel = kit::node(world, "ChestPanel", &canvas);
    kit::cover(world, "Dim", panel, colour::dim);
    GameObject& card = kit::card(world, "Card", panel, {540, 960}, {900, 820}).gameObject();
    kit::label(world, "Title", card, {0, -320}, "NEW TOOLS", 72, colour::orange);

    // A treasure chest: body, lid and latch.
    const engine::Color wood{0.62f, 0.38f, 0.18f, 1};
    kit::box(world, "ChestBody", card, {0, -140}, {240, 130}, wood, 18);
    // The lid's foot at -187 lies below the body's top at -205, so the two overlap by 18 and no
    // gap shows between them.
    kit::box(world, "ChestLid", card, {0, -222}, {260, 70}, art::shade(wood, 0.8f), 22);
    kit::box(world, "ChestBand", card, {0, -140}, {240, 22}, colour::gold, 0);
    kit::box(world, "ChestLatch", card, {0, -170}, {46, 60}, colour::gold, 10);

    const char* names[2] = {"HammerProgress", "DrillProgress"};
    // The levels come from the same constants that the unlocking rules use, so the captions follow
    // a change there.
    const std::string texts[2] = {
        "HAMMER unlocks at level " + std::to_string(toolunlock::kHammerLevel),
        "EXTRA HOLE unlocks at level " + std::to_string(toolunlock::kDrillLevel)};
    // ui.sliderinChest[0] is the hammer's bar and [1] the drill's. Both take the same place on the
    // card, so they can be read only while just one of them is active.
    for (int i = 0; i < 2; ++i) {
        engine::Slider& bar = kit::bar(world, names[i], card, {0, 40}, {700, 56}, colour::orange);
        kit::label(world, "Caption", bar.gameObject(), {0, -68}, texts[i], 38, colour::ink);
        ui.sliderinChest.emplace_back(bar);
    }

    engine::Ref<UI_Manager> self(ui);
    engine::Button& video =
        kit::button(world, "ChestVideoBTN", card, {0, 240}, {640, 150}, colour::purple,
                    "\u25B6  UNLOCK NOW", 54, [self] { self->WatchAdForTool(); });
    oncePerLevel(video);
    kit::clickSound(video, am);
    panel.setActive(false);
    ui.ChestPanel = panel;
}

// Builds the win card with its changing parts empty or hidden: time, coins, total and the
// not-saved notice are reached through UI_Manager's fields when a level is won.
void buildWinPanel(World& world, GameObject& canvas, UI_Manager& ui, AudioManager& am) {
    GameObject& panel = kit::node(world, "WinPanel", &canvas);
    kit::cover(world, "Dim", panel, colour::dim);
    GameObject& card = kit::card(world, "Card", panel, {540, 1010}, {920, 1200}).gameObject();
    // Centred on the top edge of the 1200 high card, so half of the ribbon stands out above it.
    GameObject& ribbon =
        kit::box(world, "Ribbon", card, {0, -600}, {780, 150}, colour::orange, 40).gameObject();
    kit::label(world, "Title", ribbon, {0, 0}, "LEVEL COMPLETE!", 66);

    kit::label(world, "TimeCaption", card, {0, -440}, "TIME LEFT", 36, colour::ink);
    engine::Slider& bar =
        kit::bar(world, "TimeSliderWin", card, {0, -370}, {720, 64}, colour::green);
    ui.TimeSliderInWinPanel = bar;
    ui.TextinSliderWin = kit::label(world, "TextinSliderWin", card, {0, -370}, "", 46);
    ui.timetextinWP = kit::label(world, "TimeTextWin", card, {0, -300}, "00:00", 40, colour::ink);

    // Slots stand at x -280, -140, 0, 140 and 280. Unlike ui.cashImg, this list runs from left to
    // right, so the same index means opposite ends in the two lists.
    for (int i = 0; i < kMarkers; ++i) {
        const Vec2 at{-280.f + 140.f * float(i), -170};
        kit::box(world, "Slot" + std::to_string(i + 1), card, at, {118, 118},
                 {0.23f, 0.17f, 0.12f, 0.15f}, 59);
        // The coin is a child of the card and not of its slot, so while it is hidden the empty
        // slot still shows. Its own inactive flag also keeps it hidden when the whole panel is
        // opened.
        engine::Image& coin = kit::coin(world, "WinCoin" + std::to_string(i + 1), card, at, 110);
        coin.gameObject().setActive(false);
        ui.CashImgInWin.emplace_back(coin);
    }

    kit::coin(world, "TotalCoin", card, {-190, 10}, 100);
    ui.compTEXT = kit::label(world, "compTEXT", card, {50, 10}, "", 96, colour::ink);
    // The box starts at x -140, exactly where the coin beside it ends.
    ui.compTEXT->size = {380, 130};

    // Between the total and the reward button, where the player looks for what the win
    // brought. The store keeps trying: room made before leaving the game keeps the win.
    engine::Text& notSaved = kit::label(world, "WinNotSaved", card, {0, 112},
                                        "Not saved: is your device full?\n"
                                        "Make room before you leave to keep this win.",
                                        30, colour::red);
    // Two lines fill the room from y 74 to 150, where the reward button begins; a third line would
    // run into it.
    notSaved.size = {900, 76};
    notSaved.gameObject().setActive(false);
    ui.WinNotSaved = notSaved.gameObject();

    engine::Ref<UI_Manager> self(ui);
    engine::Button& doubled =
        kit::button(world, "DoubleRewardBTN", card, {0, 225}, {640, 150}, colour::purple,
                    "\u25B6  DOUBLE COINS", 54, [self] { self->rewardFunc(); });
    oncePerLevel(doubled);
    kit::clickSound(doubled, am);
    ui.doubleRewardBTN = doubled;

    // Drawn at 0.7 once the reward animation has run.
    engine::Button& home = kit::button(world, "HomeBTN", card, {-175, 455}, {440, 180},
                                       colour::teal, "HOME", 76, [self] { self->homeFunc(); });
    // At full size the pair overlaps by 90, as HOME reaches x 45 and NEXT starts at -45. At 0.7
    // each is 308 wide and a gap of 42 opens between them, so the positions suit the smaller size.
    engine::Button& next = kit::button(world, "NextBTN", card, {175, 455}, {440, 180},
                                       colour::green, "NEXT", 76, [self] { self->nextFunc(); });
    kit::clickSound(home, am);
    kit::clickSound(next, am);
    ui.homeBTN = home;
    ui.nextBTN = next;
    panel.setActive(false);
    ui.WinPanel = panel;
}

// Makes a separate root canvas, so the coin flight does not depend on which panels of the level
// screen are active.
void buildCashCanvas(World& world, UI_Manager& ui) {
    GameObject& root = world.createObject("CashCanvas");
    ui.cashCNVS = root.add<engine::Canvas>();
    // A higher order draws it over canvases of order 0, whichever was built first.
    ui.cashCNVS->sortingOrder = 1;
    GameObject& middle = kit::node(world, "Middle", &root, {540, 880});
    engine::Image& glow = kit::box(world, "Highlight", middle, {}, {520, 520}, colour::white, 0);
    glow.sprite = kit::glowSprite(256, {1, 0.92f, 0.5f, 0.95f});
    // Only the glow is hidden; "Middle" itself stays active as the point the flight can use.
    glow.gameObject().setActive(false);
    ui.Middle = middle;
}

} // namespace content::levelscreen
