// The level screen: canvas, controller wiring, pause, warnings, loading and tutorial.

#include "content/LevelScreen.h"

#include "content/BoardPieces.h"
#include "content/IntroCards.h"
#include "content/ScreenKit.h"
#include "content/level/BoardGeometry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/Game_Manager.h"
#include "game/LevelNumber.h"
#include "game/Levelinfo.h"
#include "game/Tutorial.h"
#include "screens/AudioManager.h"
#include "screens/ScreenLayout.h"
#include "screens/UI_Manager.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace content {

using engine::GameObject;
using engine::Vec2;
using engine::World;
namespace colour = kit::colour;

namespace {

// The bomb, hammer and drill buttons, in the order of DownBTNs.
void bindTools(UI_Manager& ui, Game_Manager& gm) {
    engine::Ref<Game_Manager> ref(gm);
    ui.DownBTNs[0]->addListener([ref] { ref->BombFunc(); });
    ui.DownBTNs[1]->addListener([ref] { ref->HammerFunc(); });
    ui.DownBTNs[2]->addListener([ref] { ref->newBoltFunc(); });
}

void buildPausePanel(World& world, GameObject& canvas, UI_Manager& ui, AudioManager& am) {
    GameObject& panel = kit::node(world, "PausePanel", &canvas);
    kit::cover(world, "Dim", panel, colour::dim);
    GameObject& card = kit::card(world, "Card", panel, {540, 960}, {760, 840}).gameObject();
    kit::label(world, "Title", card, {0, -300}, "PAUSED", 84, colour::ink);
    engine::Ref<UI_Manager> self(ui);
    const Vec2 size{560, 150};
    engine::Button& resume = kit::button(world, "ResumeBTN", card, {0, -110}, size, colour::green,
                                         "RESUME", 60, [self] { self->resumeFunc(); });
    kit::clickSound(resume, am);
    resume.backKey = true;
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
    engine::Button& ok = kit::button(world, name + "CloseBTN", card, {0, 170}, {360, 130},
                                     colour::green, "OK", 60, [self] { self->setActive(false); });
    kit::clickSound(ok, am);
    ok.backKey = true;
    panel.setActive(false);
    return panel;
}

// Lays the four dimmer boxes and the outline around a window of the board, as the camera
// frames it now, kept off the bands around the area the board is framed in.
void placeTutorialWindow(World& world, GameObject& fade, GameObject& outline,
                         const ScreenLayout& layout) {
    engine::Rect window{110, 520, 860, 760};
    if (auto* camera = engine::Camera::main(world)) {
        engine::Vec3 a = camera->worldToScreenPoint({-3.4f, 2.8f, 0});
        engine::Vec3 b = camera->worldToScreenPoint({3.4f, -4.8f, 0});
        const engine::Rect area = layout.boardArea();
        const float pad = layout.margin / 2;
        const float top = std::max(a.y, area.y - pad), bottom = std::min(b.y, area.bottom() + pad);
        const float left = std::max(a.x, area.x - pad), right = std::min(b.x, area.right() + pad);
        window = {left, top, right - left, bottom - top};
    }
    const float right = window.x + window.w, bottom = window.y + window.h, t = 10;
    auto place = [](GameObject& parent, const char* name, engine::Rect r) {
        for (auto* child : parent.transform().children())
            if (child->gameObject().name == name) {
                child->setLocalPosition({r.x + r.w / 2, r.y + r.h / 2, 0});
                if (auto* image = child->gameObject().get<engine::Image>())
                    image->size = {r.w, r.h};
            }
    };
    place(fade, "Top", {0, 0, 1080, window.y});
    place(fade, "Bottom", {0, bottom, 1080, 1920 - bottom});
    place(fade, "Left", {0, window.y, window.x, window.h});
    place(fade, "Right", {right, window.y, 1080 - right, window.h});
    place(outline, "Top", {window.x - t / 2, window.y - t / 2, window.w + t, t});
    place(outline, "Bottom", {window.x - t / 2, bottom - t / 2, window.w + t, t});
    place(outline, "Left", {window.x - t / 2, window.y - t / 2, t, window.h + t});
    place(outline, "Right", {right - t / 2, window.y - t / 2, t, window.h + t});
}

// The first level's overlay: the board stays still until the player has read how to play.
// The dimmer leaves a window over the board and lets touches through to the screen's
// buttons. Returns what lays the window out again once the board is framed anew.
std::function<void()> buildTutorial(World& world, GameObject& canvas, UI_Manager& ui,
                                    Game_Manager& gm, ScreenLayout& layout) {
    GameObject& overlay = kit::node(world, "TutorialOverlay", &canvas);
    GameObject& fade = kit::node(world, "Fade", &overlay);
    GameObject& outline = kit::node(world, "OutLine", &overlay);
    for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
        kit::box(world, side, fade, {}, {}, colour::dim, 0);
        kit::box(world, side, outline, {}, {}, colour::gold, 0);
    }
    placeTutorialWindow(world, fade, outline, layout);
    // Below the board, clear of the level's own hint line.
    GameObject& holder = kit::node(world, "CardHolder", &fade);
    layout.aboveSmart.emplace_back(holder);
    GameObject& card = kit::card(world, "Card", holder, {540, 1745}, {940, 330}).gameObject();
    kit::label(world, "Title", card, {0, -112}, "HOW TO PLAY", 54, colour::orange);
    engine::Text& text = kit::label(world, "Text", card, {0, -30},
                                    "Take out the screws and let every plank fall.\n"
                                    "Tap a screw, then tap a free hole.",
                                    34, colour::ink, false);
    text.size = {880, 100};

    auto& tutorial = overlay.add<Tutorial>();
    tutorial.manager = gm;
    tutorial.tutorial = Selected_Tutorial::Tutorial2;
    tutorial.OutLine = outline;
    tutorial.Fade = fade;
    engine::Ref<Tutorial> ref(tutorial);
    kit::button(world, "TutorialGotItBTN", card, {0, 85}, {380, 104}, colour::green, "GOT IT", 50,
                [ref] { ref->T_2(); })
        .backKey = true;

    // No tools on the first level: its hints teach the screws alone.
    auto& lock = kit::node(world, "TutorialToolLock", &canvas).add<Tutorial>();
    lock.manager = gm;
    lock.tutorial = Selected_Tutorial::Tutorial1;
    lock.btn = ui.DownBTNs;
    engine::Ref<GameObject> fadeRef(fade), outlineRef(outline);
    engine::Ref<ScreenLayout> laid(layout);
    return [&world, fadeRef, outlineRef, laid] {
        if (fadeRef && outlineRef && laid)
            placeTutorialWindow(world, fadeRef.get(), outlineRef.get(), laid.get());
    };
}

// The overlay belongs to the first level, when it is the one due and it carries hints.
bool firstLevelWithHints(World& world, Game_Manager& gm) {
    GameObject* levels = gm.LevelManager.getOrNull();
    if (!levels || levels->transform().childCount() == 0 ||
        levelnumber::played(engine::Store::of(world).getInt(gm.data.Levelno)) != 0)
        return false;
    auto* info = levels->transform().child(0).gameObject().get<Levelinfo>();
    return info && info->Tutorial;
}

// The planks of the level as they lie at its start, each as the box around its shape.
void collectPlanks(GameObject& g, std::vector<BoardPiece>& out) {
    if (g.compareTag("WoodenPiece"))
        if (auto* look = g.get<engine::ShapeRenderer>()) {
            engine::Vec2 lo, hi;
            look->shape.bounds(lo, hi);
            const engine::Transform& t = g.transform();
            engine::Vec3 min = t.transformPoint({lo.x, lo.y, 0}), max = min;
            for (engine::Vec2 c : {engine::Vec2{hi.x, lo.y}, hi, engine::Vec2{lo.x, hi.y}}) {
                const engine::Vec3 p = t.transformPoint({c.x, c.y, 0});
                min = {std::min(min.x, p.x), std::min(min.y, p.y), p.z};
                max = {std::max(max.x, p.x), std::max(max.y, p.y), p.z};
            }
            out.push_back({(min + max) * 0.5f, {(max.x - min.x) / 2, (max.y - min.y) / 2}});
        }
    for (auto* child : g.transform().children())
        collectPlanks(child->gameObject(), out);
}

// The banner strips, the bands the board keeps clear of and what moves out of the strips.
// Where a bought tool shows (its spawn point): just above the tool row on screen, wherever
// the layout put the row and framed the board, so that no tool button hides the tool. The
// clearance is the lowest reach of the largest tool's model below its middle.
void placeToolSpawn(const ScreenLayout& layout, Game_Manager& gm) {
    constexpr float kClearance = 150;
    GameObject* spawn = gm.BombTransform.getOrNull();
    const engine::Camera* camera = layout.camera.getOrNull();
    const engine::Widget* row = layout.toolRow.getOrNull();
    if (!spawn || !camera || !row)
        return;
    const engine::Ray ray = camera->screenPointToRay(
        {engine::Camera::kReferenceWidth / 2, row->screenRect().y - kClearance});
    const float drawnZ = spawn->transform().position().z + board::kToolLift;
    const engine::Vec3 at =
        ray.origin + ray.direction * ((drawnZ - ray.origin.z) / ray.direction.z);
    spawn->transform().setPosition({at.x, at.y, drawnZ - board::kToolLift});
}

ScreenLayout& buildLayout(World& world, GameObject& canvas, Game_Manager& gm) {
    auto& layout = canvas.add<ScreenLayout>();
    layout.topStrip = kit::area(world, "TopBannerStrip", canvas, kit::kTopBannerStrip);
    layout.smartStrip = kit::area(world, "SmartBannerStrip", canvas, kit::kSmartBannerStrip);
    layout.belowTop = {*world.find("TopHud"), *world.find("TopBar")};
    layout.aboveSmart = {*world.find("DownBTNs")};
    layout.hudBand = world.find("HudBand")->get<engine::Widget>();
    layout.toolRow = world.find("ToolRow")->get<engine::Widget>();
    layout.camera = gm._camera;
    engine::Ref<Game_Manager> ref(gm);
    // A level's hint lines sit under its board and move with the tool row they point at.
    layout.prepare = [ref](ScreenLayout& l) {
        GameObject* level = ref ? ref->level.getOrNull() : nullptr;
        if (!level || level->transform().childCount() == 0)
            return;
        GameObject& hints = level->transform().child(0).gameObject();
        if (!hints.get<engine::Canvas>())
            return;
        for (auto* line : hints.transform().children()) {
            l.aboveSmart.emplace_back(line->gameObject());
            if (auto* w = line->gameObject().get<engine::Widget>())
                l.belowBoard.emplace_back(*w);
        }
    };
    layout.pieces = [ref] {
        GameObject* level = ref ? ref->level.getOrNull() : nullptr;
        std::vector<BoardPiece> pieces;
        if (level)
            for (const content::NamedPiece& p : content::boardPieces(*level))
                pieces.push_back(p.box);
        return pieces;
    };
    layout.scenery = [ref] {
        GameObject* level = ref ? ref->level.getOrNull() : nullptr;
        std::vector<BoardPiece> planks;
        if (level)
            collectPlanks(*level, planks);
        return planks;
    };
    return layout;
}

} // namespace

UI_Manager& buildLevelScreen(World& world, Game_Manager& gm, const std::vector<std::string>& card) {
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

    // Later siblings draw on top: the HUD and the tutorial first, so each panel's dimmer
    // covers them.
    levelscreen::buildHud(world, canvas, ui, am);
    levelscreen::buildTopBar(world, canvas, ui, am);
    ScreenLayout& layout = buildLayout(world, canvas, gm);
    std::function<void()> tutorial;
    if (firstLevelWithHints(world, gm))
        tutorial = buildTutorial(world, canvas, ui, gm, layout);
    buildIntroCard(world, canvas, gm, card);
    engine::Ref<ScreenLayout> laid(layout);
    engine::Ref<Game_Manager> controller(gm);
    layout.laidOut = [laid, controller, tutorial] {
        if (laid && controller)
            placeToolSpawn(*laid, *controller);
        if (tutorial)
            tutorial();
    };
    levelscreen::buildChestPanel(world, canvas, ui, am);
    levelscreen::buildWinPanel(world, canvas, ui, am);
    buildPausePanel(world, canvas, ui, am);
    ui.WarningPanel = buildWarning(world, canvas, am, "WarningPanel", "LOCKED!",
                                   "This hole is locked.\nBring the key to the lock first.");
    ui.WarningBombPanel = buildWarning(world, canvas, am, "WarningBombPanel", "NOT ENOUGH COINS",
                                       "Win levels or watch a video\nto earn more coins.");
    GameObject& lose = kit::node(world, "LosePanel", &canvas);
    lose.setActive(false);
    ui.LosePanel = lose;
    ui.Loading = kit::loadingOverlay(world);
    levelscreen::buildCashCanvas(world, ui);
    bindTools(ui, gm);
    return ui;
}

} // namespace content
