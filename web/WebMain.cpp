// main() of the page. The page (pre.js) has loaded the data folder from IndexedDB and turned
// the address's parameters into the command line. A script runs at once on the manual clock
// as it does on the desktop; otherwise the browser's animation frame drives the game.

#include "app/App.h"
#include "engine/app/ScreenPoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/web/StoreFlush.h"
#include "game/Game_Manager.h"
#include "game/TapTargets.h"

#include <SDL.h>
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

/// Hands the exit status to the page, which reports it once the files are written back.
void finish(int status) {
    engine::web::endFrame();
    EM_ASM({ Module.tarveloFinish($0); }, status);
}

void frame(void* user) {
    auto& game = *static_cast<app::App*>(user);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // SDL reports the page's beforeunload (a reload, a navigation, back) as the app
        // terminating. A page does not quit: hiding it already left the game and wrote its
        // folder back, and a quit here would close the store under a write-back in flight,
        // which then fails on the WAL file the close deletes ("FS error"), so the close's
        // own last writes may never reach IndexedDB.
        if (e.type == SDL_APP_TERMINATING || e.type == SDL_QUIT)
            continue;
        game.event(e);
    }
    if (auto status = game.iterate()) {
        emscripten_cancel_main_loop();
        game.quit();
        finish(*status);
        return;
    }
    engine::web::endFrame();
}

/// Reference-screen point of the first active object named `name`, as the script's
/// tap-object finds it (engine::screenPointOf). None for a button that has only just shown
/// where something else was to tap, which a touch would not press yet.
std::optional<engine::Vec2> screenPointOf(engine::World& world, const char* name) {
    engine::GameObject* object = world.find(name);
    if (!object)
        return std::nullopt;
    std::string why;
    const std::optional<engine::Vec2> point = engine::screenPointOf(world, *object, why);
    auto* button = object->get<engine::Button>();
    auto* ui = world.subsystem<engine::UiSystem>();
    if (point && button && ui && ui->guardHolds(*button, *point))
        return std::nullopt;
    return point;
}

} // namespace

/// For the page's tests: the 1080 x 1920 reference point of an active object (see
/// screenPointOf), left in tarvelo.lastPoint (null when there is none). `game` is
/// Module.tarveloApp.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvelo_screen_point(app::App* game, const char* name) {
    engine::World* world = game ? game->world() : nullptr;
    auto point = world ? screenPointOf(*world, name) : std::nullopt;
    if (!point) {
        EM_ASM(tarvelo.lastPoint = null);
        return;
    }
    // No commas in the JavaScript: EM_ASM is a macro.
    EM_ASM(
        {
            tarvelo.lastPoint = [];
            tarvelo.lastPoint.push($0);
            tarvelo.lastPoint.push($1);
        },
        point->x, point->y);
}

/// For the page's tests: the name of the level's lifted screw, or an empty text when none is
/// lifted or no level is in play. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tarvelo_lifted_screw() {
    static std::string name;
    const Game_Manager* gm = Game_Manager::instance.getOrNull();
    const engine::GameObject* screw = gm ? gm->Screw.getOrNull() : nullptr;
    name = screw ? screw->name : "";
    return name.c_str();
}

/// For the page's tests: the board's tap targets where the player sees them, as JSON
/// [{"name", "screw", "x", "y"}] in reference points ("[]" with no level in play). Valid until
/// the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tarvelo_board_targets() {
    static std::string json;
    json = "[";
    const Game_Manager* gm = Game_Manager::instance.getOrNull();
    const engine::Camera* camera = gm ? gm->_camera.getOrNull() : nullptr;
    if (camera)
        for (const TapTarget& t : tapTargets(*gm)) {
            const engine::Vec3 p = camera->worldToScreenPoint(t.seen);
            json += (json.size() > 1 ? "," : "") + std::string("{\"name\":\"") + t.object->name +
                    "\",\"screw\":" + (t.object->compareTag("Nut") ? "true" : "false") +
                    ",\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + "}";
        }
    json += "]";
    return json.c_str();
}

/// For the page's tests: whether the board takes touches now (a level in play and not won,
/// no panel over it).
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelo_board_in_play() {
    const Game_Manager* gm = Game_Manager::instance.getOrNull();
    return gm && gm->levelinfo && gm->acceptsTouches() && !gm->isComplete ? 1 : 0;
}

/// The page was hidden (0) or shown again (1): the game loses or regains its focus at once,
/// as an app does when the player leaves it, since no frame runs while the page is hidden.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvelo_set_focus(app::App* game, int focused) {
    engine::World* world = game ? game->world() : nullptr;
    if (world && world->focused() != (focused != 0))
        world->setFocus(focused != 0);
}

int main(int argc, char** argv) {
    engine::web::flushAfterCommits();
    app::ParsedCommandLine parsed =
        app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "tarvelo: " << parsed.error << "\n" << app::usage() << std::endl;
        finish(2);
        return 2;
    }
    auto game = std::make_unique<app::App>(parsed.options, std::cout, std::cerr);
    if (auto status = game->init()) {
        finish(*status);
        return *status;
    }
    if (!game->windowed()) {
        const int status = game->iterate().value_or(0);
        game->quit();
        std::cout.flush();
        finish(status);
        return status;
    }
    // The game lives as long as the page: main() returns and the browser calls frame().
    EM_ASM({ Module.tarveloApp = $0; }, game.get());
    emscripten_set_main_loop_arg(frame, game.release(), 0, false);
    return 0;
}
