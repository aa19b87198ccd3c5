// The level screen: canvas, controller wiring, pause, warnings, loading and tutorial.

#include "content/LevelScreen.h"

#include "content/ScreenKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Game_Manager.h"
#include "game/Levelinfo.h"
#include "game/Tutorial.h"
#include "screens/AudioManager.h"
#include "screens/UI_Manager.h"

#include <algorithm>

namespace content {

using engine::GameObject;
using engine::Vec2;
using engine::World;
namespace colour = kit::colour;

namespace {

// The tool actions join the controller on their own; the buttons bind to whichever exist.
template <class GM> void bindTools(UI_Manager& ui, GM& gm) {
    engine::Ref<GM> ref(gm);
    if constexpr (requires(GM& g) { g.BombFunc(); })
        ui.DownBTNs[0]->addListener([ref] { ref->BombFunc(); });
    if constexpr (requires(GM& g) { g.HammerFunc(); })
        ui.DownBTNs[1]->addListener([ref] { ref->HammerFunc(); });
    if constexpr (requires(GM& g) { g.newBoltFunc(); })
        ui.DownBTNs[2]->addListener([ref] { ref->newBoltFunc(); });
}

void buildPausePanel(World& world, GameObject& canvas, UI_Manager& ui, AudioManager& am) {
    GameObject& panel = kit::node(world, "PausePanel", &canvas);
    kit::cover(world, "Dim", panel, colour::dim);
    GameObject& card = kit::card(world, "Card", panel, {540, 960}, {760, 840}).gameObject();
    kit::label(world, "Title", card, {0, -300}, "PAUSED", 84, colour::ink);
    engine::Ref<UI_Manager> self(ui);
    const Vec2 size{560, 150};
    kit::clickSound(kit::button(world, "ResumeBTN", card, {0, -110}, size, colour::green, "RESUME",
                                60, [self] { self->resumeFunc(); }),
                    am);
    kit::clickSound(kit::button(world, "RestartBTN", card, {0, 80}, size, colour::orange, "RESTART",
                                60, [self] { self->restartFunc(); }),
                    am);
    kit::clickSound(kit::button(world, "PauseHomeBTN", card, {0, 270}, size, colour::teal, "HOME",
                                60, [self] { self->homeFunc(); }),
                    am);
    panel.setActive(false);
    ui.PausePanel = panel;
}

GameObject& buildWarning(World& world, GameObject& canvas, AudioManager& am,
                         const std::string& name, const std::string& title,
                         const std::string& message) {
    GameObject& panel = kit::node(world, name, &canvas);
    kit::cover(world, "Dim", panel, colour::dim);
    GameObject& card = kit::card(world, "Card", panel, {540, 960}, {820, 600}).gameObject();
    kit::label(world, "Title", card, {0, -190}, title, 68, colour::red);
    engine::Text& text =
        kit::label(world, "Message", card, {0, -30}, message, 44, colour::ink, false);
    text.size = {700, 180};
    engine::Ref<GameObject> self(panel);
    kit::clickSound(kit::button(world, name + "CloseBTN", card, {0, 170}, {360, 130}, colour::green,
                                "OK", 60, [self] { self->setActive(false); }),
                    am);
    panel.setActive(false);
    return panel;
}

void buildLoading(World& world, GameObject& canvas, UI_Manager& ui) {
    GameObject& loading = kit::node(world, "Loading", &canvas);
    kit::cover(world, "Background", loading, colour::skyDark);
    kit::label(world, "Title", loading, {540, 880}, "TARVELO", 110);
    kit::label(world, "Text", loading, {540, 1010}, "Loading...", 52, colour::card, false);
    ui.Loading = loading;
}

// The first level's overlay: the board stays still until the player has read how to play.
// The dimmer leaves a window over the board and lets touches through to the screen's
// buttons.
void buildTutorial(World& world, GameObject& canvas, UI_Manager& ui, Game_Manager& gm) {
    engine::Rect window{110, 520, 860, 760};
    if (auto* camera = engine::Camera::main(world)) {
        engine::Vec3 a = camera->worldToScreenPoint({-3.4f, 2.8f, 0});
        engine::Vec3 b = camera->worldToScreenPoint({3.4f, -4.8f, 0});
        window = {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    GameObject& overlay = kit::node(world, "TutorialOverlay", &canvas);
    GameObject& fade = kit::node(world, "Fade", &overlay);
    const float right = window.x + window.w, bottom = window.y + window.h;
    kit::box(world, "Top", fade, {540, window.y / 2}, {1080, window.y}, colour::dim, 0);
    kit::box(world, "Bottom", fade, {540, (bottom + 1920) / 2}, {1080, 1920 - bottom}, colour::dim,
             0);
    kit::box(world, "Left", fade, {window.x / 2, window.y + window.h / 2}, {window.x, window.h},
             colour::dim, 0);
    kit::box(world, "Right", fade, {(right + 1080) / 2, window.y + window.h / 2},
             {1080 - right, window.h}, colour::dim, 0);
    // Below the board, clear of the level's own hint line.
    GameObject& card = kit::card(world, "Card", fade, {540, 1745}, {940, 330}).gameObject();
    kit::label(world, "Title", card, {0, -112}, "HOW TO PLAY", 54, colour::orange);
    engine::Text& text = kit::label(world, "Text", card, {0, -30},
                                    "Take out the screws and let every plank fall.\n"
                                    "Tap a screw, then tap a free hole.",
                                    34, colour::ink, false);
    text.size = {880, 100};

    GameObject& outline = kit::node(world, "OutLine", &overlay);
    const float t = 10;
    kit::box(world, "Top", outline, {540, window.y}, {window.w + t, t}, colour::gold, 0);
    kit::box(world, "Bottom", outline, {540, bottom}, {window.w + t, t}, colour::gold, 0);
    kit::box(world, "Left", outline, {window.x, window.y + window.h / 2}, {t, window.h + t},
             colour::gold, 0);
    kit::box(world, "Right", outline, {right, window.y + window.h / 2}, {t, window.h + t},
             colour::gold, 0);

    auto& tutorial = overlay.add<Tutorial>();
    tutorial.manager = gm;
    tutorial.tutorial = Selected_Tutorial::Tutorial2;
    tutorial.OutLine = outline;
    tutorial.Fade = fade;
    engine::Ref<Tutorial> ref(tutorial);
    kit::button(world, "TutorialGotItBTN", card, {0, 85}, {380, 104}, colour::green, "GOT IT", 50,
                [ref] { ref->T_2(); });

    // No tools on the first level: its hints teach the screws alone.
    auto& lock = kit::node(world, "TutorialToolLock", &canvas).add<Tutorial>();
    lock.manager = gm;
    lock.tutorial = Selected_Tutorial::Tutorial1;
    lock.btn = ui.DownBTNs;
}

// The overlay belongs to the first level, when it is the one due and it carries hints.
bool firstLevelWithHints(World& world, Game_Manager& gm) {
    GameObject* levels = gm.LevelManager.getOrNull();
    if (!levels || levels->transform().childCount() == 0 ||
        engine::Store::of(world).getInt(gm.data.Levelno) != 0)
        return false;
    auto* info = levels->transform().child(0).gameObject().get<Levelinfo>();
    return info && info->Tutorial;
}

} // namespace

UI_Manager& buildLevelScreen(World& world, Game_Manager& gm) {
    AudioManager& am = kit::audioManager(world, false);
    gm.AM = am;
    gm.priceBomb = kPriceBomb;
    gm.priceHammer = kPriceHammer;
    gm.priceNewBolt = kPriceNewBolt;

    GameObject& canvas = world.createObject("Canvas");
    canvas.add<engine::Canvas>();
    auto& ui = canvas.add<UI_Manager>();
    ui.GM = gm;
    gm.ui = ui;

    levelscreen::buildHud(world, canvas, ui, am);
    levelscreen::buildChestPanel(world, canvas, ui, am);
    levelscreen::buildWinPanel(world, canvas, ui, am);
    levelscreen::buildTopBar(world, canvas, ui, am);
    buildPausePanel(world, canvas, ui, am);
    ui.WarningPanel = buildWarning(world, canvas, am, "WarningPanel", "LOCKED!",
                                   "This hole is locked.\nBring the key to the lock first.");
    ui.WarningBombPanel = buildWarning(world, canvas, am, "WarningBombPanel", "NOT ENOUGH COINS",
                                       "Win levels or watch a video\nto earn more coins.");
    GameObject& lose = kit::node(world, "LosePanel", &canvas);
    lose.setActive(false);
    ui.LosePanel = lose;
    if (firstLevelWithHints(world, gm))
        buildTutorial(world, canvas, ui, gm);
    buildLoading(world, canvas, ui);
    levelscreen::buildCashCanvas(world, ui);
    bindTools(ui, gm);
    return ui;
}

} // namespace content
