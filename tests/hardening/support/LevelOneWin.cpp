/*
 * Plays the first level in a world built without the splash scene. The constructor puts together
 * the clock, input, physics, store and scene; play then loads the level, makes two moves by taps
 * and waits for the win panel. Time passes only in step, which moves the manual clock, runs one
 * frame and, from the last move on, reports it to the watch. The result is read from the panel and
 * the world's log.
 */
#include "tests/hardening/support/LevelOneWin.h"

#include "ads/AddsCalling.h"
#include "content/LevelScene.h"
#include "content/level/LevelFile.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/Game_Manager.h"
#include "game/Tutorial.h"
#include "screens/Bgmusic.h"
#include "screens/UI_Manager.h"

#include <cstdlib>
#include <string>

namespace hardentest {

namespace {

class Player {
public:
    Player(const std::filesystem::path& storeFile, const WinWatch& watch) : m_watch(watch) {
        auto clock = std::make_unique<engine::ManualClock>();
        // The world takes ownership of the clock, so a plain pointer is kept to advance it; it is
        // valid as long as m_world is.
        m_clock = clock.get();
        m_world = std::make_unique<engine::World>(std::move(clock));
        m_world->log().setEcho(false);
        m_world->addSubsystem(std::make_unique<engine::Input>());
        m_world->addSubsystem(std::make_unique<engine::PhysicsWorld>(*m_world));
        m_world->addSubsystem(engine::Store::open(storeFile, m_world->log()));
        auto levels = content::loadLevelDirectory(content::defaultLevelDirectory()).levels;
        levels.resize(1);
        // The levels are captured by value because the scene is built later, from play, when this
        // local is gone.
        m_world->registerScene(content::kLevelScene,
                               [levels](engine::World& w) { content::buildLevelScene(w, levels); });
        // What the splash scene leaves behind: the music and the ad facade.
        m_world->build([&] {
            engine::GameObject& music = m_world->createObject("-BG_Music-");
            music.tag = "BG_Music";
            music.add<engine::AudioSource>().playOnAwake = false;
            music.add<Bgmusic>();
            engine::GameObject& ads = m_world->createObject("Ads");
            ads.add<AddsCalling>();
            m_world->dontDestroyOnLoad(ads);
        });
    }
    // The manager's instance is static and would outlast this world. It is cleared here, before
    // the members are destroyed, so the next player does not meet it.
    ~Player() { Game_Manager::instance.reset(); }

    WinResult play() {
        engine::Store& store = engine::Store::of(*m_world);
        if (m_watch.started)
            m_watch.started();
        m_world->loadSceneNow(content::kLevelScene);
        step();
        if (auto* overlay = m_world->find("TutorialOverlay"))
            overlay->get<Tutorial>()->T_2();
        // A move is two taps, the screw and then the hole, with half a second of frames between
        // them.
        tap("s1");
        run(0.5);
        tap("h3");
        run(2.5);
        if (m_watch.lastTap)
            m_watch.lastTap({store.getInt("LevelNumber"), store.getInt("coin")});
        // Set before the tap, so that the tap's own two frames are reported as well.
        m_watching = true;
        tap("s2");
        run(0.5);
        tap("h1");
        UI_Manager& ui = *Game_Manager::instance->ui;
        // Waits at most 1200 frames, 20 seconds of game time, and stops at the frame that shows
        // the panel. If it never shows, the result says not won.
        for (int i = 0; i < 60 * 20 && !ui.WinPanel->activeSelf(); ++i)
            step();
        // The number is read after the win, so the logged line has to name the level the store
        // gives at that point.
        const std::string done =
            "Level: " + std::to_string(store.getInt("LevelNumber")) + " Complete";
        WinResult result{ui.WinPanel->activeSelf() && m_world->log().contains(done), {}};
        // The log goes back to before the store was opened, so errors from the opening are
        // included.
        for (const engine::LogLine& line : m_world->log().lines())
            if (line.level == engine::LogLevel::Error)
                result.errors.push_back(line.text);
        return result;
    }

private:
    void step() {
        // A fixed sixtieth of a second per frame makes the play independent of the machine's
        // speed.
        m_clock->advance(1.0 / 60);
        m_world->frame();
        if (!m_watching || !m_watch.frame)
            return;
        Game_Manager& gm = *Game_Manager::instance;
        // The shown coins are parsed from the counter's text, so they can differ from the stored
        // ones in the same frame.
        m_watch.frame({gm.isComplete, std::atoi(gm.ui->cointxt->text.c_str()),
                       engine::Store::of(*m_world).getInt("coin")});
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 2.5 seconds give 150.5, cut to 150 steps.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i)
            step();
    }
    void tap(const std::string& name) {
        engine::GameObject* g = m_world->find(name);
        if (!g)
            return; // the level goes on without it; the win check then says so
        // Input is given in screen points, so the object's world position goes through the main
        // camera first.
        engine::Vec3 p =
            engine::Camera::main(*m_world)->worldToScreenPoint(g->transform().position());
        m_world->subsystem<engine::Input>()->injectTap({p.x, p.y});
        // A tap is down for one frame and up in the next; both have to run before the caller goes
        // on.
        step();
        step();
    }

    WinWatch m_watch;
    std::unique_ptr<engine::World> m_world;
    engine::ManualClock* m_clock = nullptr;
    bool m_watching = false;
};

} // namespace

WinResult playLevelOne(const std::filesystem::path& storeFile, const WinWatch& watch) {
    return Player(storeFile, watch).play();
}

} // namespace hardentest
