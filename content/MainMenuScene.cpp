/*
 * Assembles the menu scene as one canvas of widgets around a single MainMenu component, which sits
 * on a root object of its own. The helpers create the widgets, bind their taps to that component
 * through a Ref, and store in it the ones it works with later, such as the sound buttons, the
 * slider and the coin text. Creation order matters: later siblings draw over earlier ones, the
 * click sounds need the audio manager, and the layout can list the coin bar and the test entry
 * only once they exist.
 */
#include "content/MainMenuScene.h"

#include "content/AdObject.h"
#include "content/ScreenKit.h"
#include "content/art/Models.h"
#include "engine/app/Config.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "screens/AudioManager.h"
#include "screens/MainMenu.h"
#include "screens/QuitOnBack.h"
#include "screens/ScreenLayout.h"

namespace content {

using engine::GameObject;
using engine::Vec2;
using engine::World;
namespace colour = kit::colour;

namespace {

// A plank held by two screws, the game's own picture behind the title.
void plank(World& world, GameObject& parent, Vec2 at, float width, engine::Color wood) {
    // The shadow is made before the plank and beside it, not as its child, so it lies underneath,
    // 8 right and 12 down.
    kit::box(world, "PlankShadow", parent, {at.x + 8, at.y + 12}, {width, 110}, {0, 0, 0, 0.2f},
             40);
    // The grain and the screws are children of the plank, so their positions count from its
    // middle.
    GameObject& p = kit::box(world, "Plank", parent, at, {width, 110}, wood, 40).gameObject();
    kit::box(world, "Grain", p, {0, -18}, {width - 120, 8}, art::shade(wood, 0.85f), 4);
    kit::box(world, "Grain", p, {30, 20}, {width - 200, 8}, art::shade(wood, 0.85f), 4);
    // Each screw sits 62 in from its end: a plank 640 wide has them at -258 and 258. The coin
    // helper supplies the round image, and its gold sprite is then replaced with a steel one.
    for (float x : {-width / 2 + 62, width / 2 - 62})
        kit::coin(world, "Screw", p, {x, 0}, 64).sprite =
            kit::discSprite(64, {0.8f, 0.82f, 0.86f, 1}, {0.45f, 0.48f, 0.53f, 1});
}

void buildSettings(World& world, GameObject& panel, MainMenu& menu, AudioManager& am) {
    GameObject& card = kit::card(world, "Settings", panel, {540, 1380}, {860, 320}).gameObject();
    engine::Ref<MainMenu> self(menu);
    kit::label(world, "SoundLabel", card, {-250, -75}, "SOUND", 48, colour::ink).size = {300, 70};
    // Label and argument are opposites: the red OFF button passes 1, the green ON button passes 0.
    // Both take the same place in the card, and the menu gets hold of each through its own field.
    engine::Button& on = kit::button(world, "SoundOnBTN", card, {210, -75}, {300, 100}, colour::red,
                                     "OFF", 50, [self] { self->On_Off_Func(1); });
    engine::Button& off = kit::button(world, "SoundOffBTN", card, {210, -75}, {300, 100},
                                      colour::green, "ON", 50, [self] { self->On_Off_Func(0); });
    kit::clickSound(on, am);
    kit::clickSound(off, am);
    menu.SoundOn = on;
    menu.SoundOff = off;

    kit::label(world, "MusicLabel", card, {-250, 70}, "MUSIC", 48, colour::ink).size = {300, 70};
    // The last argument asks for a handle, which is also what makes the bar answer to touches.
    engine::Slider& slider =
        kit::bar(world, "MusicSlider", card, {210, 70}, {300, 30}, colour::orange, true);
    slider.addListener([self](float v) { self->AudioSliderStatus(v); });
    menu.audioSlider = slider;
}

// Always above the strip a smart banner takes.
constexpr float kLinksY = 1650;

void buildLinks(World& world, GameObject& panel, MainMenu& menu, AudioManager& am) {
    engine::Ref<MainMenu> self(menu);
    // Read once, while the scene is built, and copied into the button's callback, so the callback
    // does not depend on this local string.
    const std::string privacy =
        engine::Config::of(world).getString(kPrivacyUrlKey, kDefaultPrivacyUrl);
    // Three buttons 300 wide at 200, 540 and 880 span 50 to 350, 390 to 690 and 730 to 1030: gaps
    // of 40 and margins of 50 on the 1080 wide canvas. A wider size needs new centres.
    const Vec2 size{300, 110};
    kit::clickSound(kit::button(world, "RateBTN", panel, {200, kLinksY}, size, colour::teal, "RATE",
                                44, [self] { self->RateUsFunc(); }),
                    am);
    kit::clickSound(kit::button(world, "MoreBTN", panel, {540, kLinksY}, size, colour::purple,
                                "MORE GAMES", 36, [self] { self->MoreFunc(); }),
                    am);
    kit::clickSound(kit::button(world, "LinkBTN", panel, {880, kLinksY}, size, colour::skyDark,
                                "PRIVACY", 40, [self, privacy] { self->Link(privacy); }),
                    am);
}

} // namespace

void buildMainMenuScene(World& world) {
    AudioManager& am = kit::audioManager(world, true);
    GameObject& canvas = world.createObject("Canvas");
    canvas.add<engine::Canvas>();
    auto& menuObject = world.createObject("MainMenu");
    auto& menu = menuObject.add<MainMenu>();
    menuObject.add<QuitOnBack>();
    menu.audioManager = am;

    GameObject& panel = kit::node(world, "MainMenuPanel", &canvas);
    menu.MainMenuPanel = panel;
    // The first child of the panel, so that all the panel's other widgets draw over it.
    kit::cover(world, "Background", panel, colour::sky);
    // Below the strip a top banner takes, and the coin count that moves under it.
    kit::box(world, "Board", panel, {540, 665}, {900, 650}, colour::skyDark, 60);
    plank(world, panel, {470, 470}, 640, {0.85f, 0.6f, 0.36f, 1});
    plank(world, panel, {600, 880}, 560, {0.76f, 0.5f, 0.3f, 1});
    kit::label(world, "TitleShadow", panel, {548, 668}, "TARVELO", 150, {0, 0, 0, 0.3f});
    kit::label(world, "Title", panel, {540, 660}, "TARVELO", 150);
    kit::label(world, "Subtitle", panel, {540, 775}, "SCREW PUZZLE", 56, colour::gold);

    // The radius of 46 is half the height of 92, which rounds the ends fully. The coin and the
    // number are children, so they follow when the layout moves the bar.
    GameObject& coins =
        kit::box(world, "CoinBAR", panel, {885, 95}, {300, 92}, colour::hud, 46).gameObject();
    kit::coin(world, "Coin", coins, {-118, 0}, 84);
    menu.CoinBAR = coins;
    menu.cointext = kit::label(world, "CoinText", coins, {30, 0}, "0", 48);
    // Narrowed from the label's default width of 960. Centred at 30, the text spans -70 to 130 and
    // so starts just right of the coin, which ends at -76.
    menu.cointext->size = {200, 70};

    engine::Ref<MainMenu> self(menu);
    kit::clickSound(kit::button(world, "PlayBTN", panel, {540, 1100}, {620, 210}, colour::orange,
                                "PLAY", 110, [self] { self->PlayFunc(); }),
                    am);
    buildSettings(world, panel, menu, am);
    buildLinks(world, panel, menu, am);
    // May be null, in which case the layout below has no test entry to move.
    GameObject* testEntry = addAdTestPanelEntry(world, canvas);

    auto& layout = canvas.add<ScreenLayout>();
    layout.topStrip = kit::area(world, "TopBannerStrip", canvas, kit::kTopBannerStrip);
    layout.belowTop.emplace_back(coins);
    if (testEntry)
        layout.belowTop.emplace_back(*testEntry);

    // A root object with a canvas of its own, not part of the menu panel, so hiding the panel does
    // not hide it.
    menu.Loading = kit::loadingOverlay(world);
}

} // namespace content
