#include "tools/levelcheck/Replay.h"

#include "tools/levelcheck/ReplaySession.h"

#include "content/LevelScene.h"
#include "content/MainMenuScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"
#include "game/Bolt.h"
#include "game/Game_Manager.h"
#include "game/Levelinfo.h"
#include "game/Screw.h"
#include "game/WoodenBoard.h"
#include "screens/UI_Manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

namespace levelcheck {

namespace {

constexpr const char* kTutorialButton = "TutorialGotItBTN";
constexpr const char* kIntroCardButton = "IntroCardBTN";
constexpr const char* kBombButton = "BombBTN";
constexpr const char* kPlayButton = "PlayBTN";
constexpr const char* kNextButton = "NextBTN";
// Largest angle away from the model's hanging pose that still counts as calm.
constexpr float kCalmDegrees = 8;
constexpr double kPatience = 12;      // longest wait for anything the game owes us
constexpr double kFinalPatience = 20; // for the last planks to reach the floor
constexpr double kCalmPatience = 8;   // a plank about to drop may take this long to hang still
constexpr float kCalmSpeed = 0.35f;   // units and radians per second
// Taps tried on one screw or hole, kPoll apart, before the move is given up.
constexpr int kTapTries = 20;

// Lists the planks still in the scene for a fault message, as in "a" at (1.0, 2.5), "b" at (0.0,
// 3.0). snprintf cuts an entry that outgrows the buffer.
std::string planksLeft(engine::World& w) {
    std::string out;
    char text[96];
    for (engine::GameObject* g : w.findAllWithTag("WoodenPiece")) {
        engine::Vec3 p = g->transform().position();
        std::snprintf(text, sizeof text, "%s\"%s\" at (%.1f, %.1f)", out.empty() ? "" : ", ",
                      g->name.c_str(), double(p.x), double(p.y));
        out += text;
    }
    return out;
}

// What the scene must hold for the level's own rules: the built level, not the file.
void checkScene(engine::World& w, Game_Manager& gm, const ReplayPlan& plan,
                const content::LevelDesc& level, std::vector<std::string>& faults) {
    Levelinfo& info = *gm.levelinfo;
    engine::Transform& root = gm.level->transform();
    std::vector<Bolt*> locked;
    int planks = 0;
    // A std::function rather than auto, because the lambda has to call itself to walk down the
    // tree.
    std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
        engine::GameObject& g = t.gameObject();
        if (auto* b = g.get<Bolt>(); b && b->isLock)
            locked.push_back(b);
        planks += g.compareTag("WoodenPiece");
        for (size_t i = 0; i < t.childCount(); ++i)
            visit(t.child(i));
    };
    visit(root);
    if (planks != info.WoondenPieces)
        faults.push_back("the scene has " + std::to_string(planks) +
                         " planks but Levelinfo.WoondenPieces is " +
                         std::to_string(info.WoondenPieces));
    // List and flags must agree both ways: an entry needs a hole marked locked, and a locked hole
    // needs an entry. An entry that refers to nothing is a fault as well.
    for (auto& ref : info.Lockbolt)
        if (Bolt* b = ref.getOrNull(); !b || !b->isLock)
            faults.push_back("a hole of Lockbolt is not marked locked");
    for (Bolt* b : locked)
        if (std::none_of(info.Lockbolt.begin(), info.Lockbolt.end(),
                         [&](auto& ref) { return ref.getOrNull() == b; }))
            faults.push_back("locked hole \"" + b->gameObject().name + "\" is not in Lockbolt");
    if (!locked.empty() && (!w.findWithTag("Key") || !w.find("___LOCK___")))
        faults.push_back("holes are locked but the level has no key or no \"___LOCK___\"");
    if (level.hints && level.hints->name == "-Lvl_2-" && gm.priceBomb > plan.coins)
        faults.push_back("the bomb costs " + std::to_string(gm.priceBomb) +
                         " coins, more than the " + std::to_string(plan.coins) + " of a first run");
    if (level.number <= 2) {
        std::string wanted = level.number == 1 ? "-Lvl_1-" : "-Lvl_2-";
        // With no children hint is null, and the test below reports that as a fault before it
        // touches the object.
        engine::GameObject* hint = root.childCount() > 0 ? &root.child(0).gameObject() : nullptr;
        if (!hint || hint->name != wanted || hint->transform().childCount() != 2 ||
            !hint->activeInHierarchy())
            faults.push_back("the level root's first child is not the active hint object \"" +
                             wanted + "\" with two children");
    }
}

// Hanging still, near the pose the model lets it fall from.
bool calm(engine::World& w, const ReplayStep& step) {
    // drops and hangDegrees run in parallel, so they must have the same length. A plank that is
    // gone or has no body is skipped and does not hold the move up.
    for (size_t i = 0; i < step.drops.size(); ++i) {
        engine::GameObject* g = w.find(step.drops[i]);
        auto* body = g ? g->get<engine::Rigidbody>() : nullptr;
        if (!body)
            continue;
        if (body->velocity().length() > kCalmSpeed || body->angularVelocity().length() > kCalmSpeed)
            return false;
        float want = step.hangDegrees[i];
        // remainder brings the difference into -180 to 180, so 359 against a wanted 2 gives -3 and
        // counts as near. A NaN in hangDegrees means that no angle is asked for and only the
        // speeds decide.
        float off = std::remainder(g->transform().eulerAngles().z - want, 360.f);
        if (!std::isnan(want) && std::abs(off) > kCalmDegrees)
            return false;
    }
    return true;
}

// What the touch ray through the object's screen point meets first, for a refused tap.
std::string rayTo(engine::World& w, Game_Manager& gm, engine::GameObject& target) {
    // Uses the camera, ray length and mask held by the game manager, so the answer reflects its
    // settings and not the checker's own. Without a camera or physics it says "nothing", just as
    // for a miss.
    engine::Camera* camera = gm._camera.getOrNull();
    auto* physics = w.subsystem<engine::PhysicsWorld>();
    if (!camera || !physics)
        return "nothing";
    engine::Vec3 p = camera->worldToScreenPoint(target.transform().position());
    auto hit = physics->raycast(camera->screenPointToRay({p.x, p.y}), gm.distanceOfRay, gm.mask);
    engine::GameObject* g = hit ? hit->gameObject.getOrNull() : nullptr;
    return g ? "\"" + g->name + "\"" : "nothing";
}

// Having a hole is not enough: the screw must also be within 0.001 units of it. The object must
// carry a Screw, which play has tested before it keeps one as the previous screw.
bool landed(engine::GameObject& screw) {
    Bolt* b = screw.get<Screw>()->bolt.getOrNull();
    return b && (screw.transform().position() - b->transform().position()).length() < 1e-3f;
}

// A plank that is missing from the scene counts as down, like one marked broke. where may be null
// and is written only when the result is true.
bool plankUp(engine::World& w, const std::string& name, engine::Vec3* where) {
    engine::GameObject* g = w.find(name);
    auto* board = g ? g->get<WoodenBoard>() : nullptr;
    if (!board || board->broke)
        return false;
    if (where)
        *where = g->transform().position();
    return true;
}

// The first move made whose planks the model had falling but the game still holds up.
std::string partedAt(engine::World& w, const ReplayPlan& plan, size_t made) {
    // Looks only at moves already made, since planks of later moves may rightly be up. The empty
    // result for no difference lets fail append it unconditionally.
    for (size_t k = 0; k < made && k < plan.steps.size(); ++k) {
        const ReplayStep& step = plan.steps[k];
        for (const std::string& p : step.breaks) {
            engine::Vec3 at;
            if (!plankUp(w, p, &at))
                continue;
            char text[160];
            std::snprintf(text, sizeof text,
                          "; game and model parted at move %zu (%s): \"%s\" should have fallen "
                          "but is at (%.1f, %.1f)",
                          k + 1, step.screw.c_str(), p.c_str(), double(at.x), double(at.y));
            return text;
        }
    }
    return "";
}

// The player's hand: seeded pauses before taps and the margin after the game is ready.
class Hand {
public:
    // Mixing in the level gives levels different pauses under one seed, yet a rerun repeats them:
    // seed 1 on level 3 starts from 7922. The session and timing are held by reference and must
    // outlive the hand.
    Hand(Session& s, const Timing& t, int level)
        : m_s(s), m_t(t), m_random(t.seed * 7919u + unsigned(level)) {}

    // A look away, after half the waits of a jittery hand.
    void jitter() {
        if (m_t.jitter <= 0)
            return;
        std::uniform_real_distribution<double> unit(0, 1);
        if (unit(m_random) < 0.5)
            m_s.wait(std::round(m_t.jitter * unit(m_random) / kPoll) * kPoll);
    }

    // None, short or up to a few seconds, as a person leaves them between taps.
    void pause() {
        if (!m_t.seed)
            return;
        double r = std::uniform_real_distribution<double>(0, 1)(m_random);
        double x = std::uniform_real_distribution<double>(0, 1)(m_random);
        if (r >= 0.35)
            m_s.wait(r < 0.75 ? 0.6 * x : 0.6 + 2.4 * x);
    }
    // Until `ready` holds and still holds after the margin.
    bool await(const std::function<bool()>& ready, double patience) {
        for (double spent = 0; spent < patience; spent += m_t.margin + kPoll) {
            if (!m_s.waitUntil(ready, patience))
                return false;
            jitter();
            if (m_t.margin <= 0 && ready())
                return true;
            if (m_t.margin <= 0)
                continue;
            m_s.wait(m_t.margin);
            if (ready())
                return true;
        }
        return false;
    }

private:
    Session& m_s;
    const Timing& m_t;
    std::mt19937 m_random;
};

// The planks the physics engine still moves.
std::string moving(engine::World& w) {
    std::string out;
    for (engine::GameObject* g : w.findAllWithTag("WoodenPiece"))
        if (auto* body = g->get<engine::Rigidbody>(); body && body->awake())
            out += (out.empty() ? "\"" : ", \"") + g->name + "\"";
    return out.empty() ? "no plank (a screw or the lock)" : out;
}

// A settling hand waits for the whole board to rest before it moves, and holds the board
// to resting within kRestSeconds of `since` (the level's start or the last move).
class Rest {
public:
    Rest(engine::World& w, Session& s, const Timing& t, ReplayResult& r)
        : m_w(w), m_s(s), m_on(t.settle), m_r(r), m_since(w.time().time) {}

    void await(const std::string& after) {
        auto* physics = m_w.subsystem<engine::PhysicsWorld>();
        if (!m_on || !physics)
            return;
        const double left =
            std::max(0.0, m_since + content::limits::kRestSeconds - m_w.time().time);
        const bool rested = m_s.waitUntil([&] { return physics->awakeBodies() == 0; }, left);
        m_r.restSeconds = std::max(m_r.restSeconds, m_w.time().time - m_since);
        if (!rested) {
            char text[64];
            std::snprintf(text, sizeof text, "the board is not at rest %.0f s after ",
                          content::limits::kRestSeconds);
            m_r.faults.push_back(text + after + "; still moving: " + moving(m_w));
            m_s.waitUntil([&] { return physics->awakeBodies() == 0; }, kPatience);
        }
    }
    void moved() { m_since = m_w.time().time; }

private:
    engine::World& m_w;
    Session& m_s;
    bool m_on;
    ReplayResult& m_r;
    double m_since;
};

// From the splash to the menu, Play, and the level on the board.
bool enterFromMenu(engine::World& w, Session& s, Hand& hand, ReplayResult& r) {
    if (!s.waitUntil([&] { return w.activeScene().name() == content::kMainMenuScene; },
                     kPatience)) {
        r.faults.push_back("the splash never gave way to the menu");
        return false;
    }
    hand.pause();
    // The result is not tested here; the wait for the level scene below decides, and reports the
    // failure.
    hand.await([&] { return w.find(kPlayButton) != nullptr; }, kPatience);
    s.tap(kPlayButton);
    if (!s.waitUntil(
            [&] {
                // Looked up on each poll, so the test sees the manager that exists at that moment
                // and not one from before the scene change.
                Game_Manager* gm = Game_Manager::instance.getOrNull();
                return w.activeScene().name() == content::kLevelScene && gm && gm->level;
            },
            kPatience)) {
        r.faults.push_back("the menu's Play did not open the level scene");
        return false;
    }
    return true;
}

// Two digits at least: level 7 gives "Level_07" and level 12 gives "Level_12".
std::string rootNameOf(const content::LevelDesc& level) {
    char name[32];
    std::snprintf(name, sizeof name, "Level_%02d", level.number);
    return name;
}

// From the win panel's Next to the next level on the board.
bool nextLevel(engine::World& w, Session& s, const content::LevelDesc& level, ReplayResult& r) {
    if (!s.waitUntil([&] { return s.tappable(kNextButton); }, kFinalPatience)) {
        r.faults.push_back(std::string("the win panel's \"") + kNextButton + "\" never came");
        return false;
    }
    s.tap(kNextButton);
    const std::string root = rootNameOf(level);
    // The old level has the same scene name, so only the root's name shows that the next one has
    // replaced it.
    if (!s.waitUntil(
            [&] {
                Game_Manager* gm = Game_Manager::instance.getOrNull();
                return w.activeScene().name() == content::kLevelScene && gm && gm->level &&
                       gm->level->name == root;
            },
            kPatience)) {
        r.faults.push_back("the win panel's Next did not open " + root);
        return false;
    }
    return true;
}

// Up to the board in play: the level checked as it opens, its cards tapped away, the view
// checked where the plan asks. The game manager, or null after a fault.
Game_Manager* openLevel(engine::World& w, Session& s, Hand& hand, const ReplayPlan& plan,
                        ReplayResult& r, bool enter) {
    const content::LevelDesc& level = plan.levels[plan.index];
    if (enter && !enterFromMenu(w, s, hand, r))
        return nullptr;
    Game_Manager* gm = Game_Manager::instance.getOrNull();
    const std::string rootName = rootNameOf(level);
    if (!gm || !gm->level || gm->level->name != rootName) {
        r.faults.push_back("the game did not start " + rootName);
        return nullptr;
    }
    checkScene(w, *gm, plan, level, r.faults);
    // A level that names a mechanic, or the first past the last, opens on its card: a player
    // reads it and taps it away before looking at the board.
    if (w.find(kIntroCardButton)) {
        hand.pause();
        s.tap(kIntroCardButton);
        if (w.find(kIntroCardButton))
            r.faults.push_back(std::string("\"") + kIntroCardButton + "\" does not close");
    }
    r.coinsAtStart = engine::Store::of(w).getInt("coin");
    if (plan.checkView) {
        s.wait(kPoll); // past the level's first frame, which lays the screen out
        r.viewFaults = viewFaults(w, level);
        r.spacing = closestTargets(w);
    }
    return gm;
}

// The first level holds the board behind its how-to-play card until it is read.
void readTutorial(engine::World& w, Session& s, Hand& hand, Game_Manager& gm, ReplayResult& r) {
    UI_Manager* ui = gm.ui.getOrNull();
    if (ui && !ui->isResume && w.find(kTutorialButton)) {
        hand.pause();
        s.tap(kTutorialButton);
        if (!ui->isResume)
            r.faults.push_back(std::string("the board stays held after \"") + kTutorialButton +
                               "\"");
    }
}

// How a move ends: the next one follows, the level is won (or as good as) and takes no
// more, or the replay has failed.
enum class Outcome { Next, Done, Failed };

// The plan's moves played on the open level, one at a time, as the hand taps them.
class Moves {
public:
    Moves(engine::World& w, Session& s, Hand& hand, Game_Manager& gm, const ReplayPlan& plan,
          ReplayResult& r)
        : m_w(w), m_s(s), m_hand(hand), m_gm(gm), m_plan(plan), m_r(r),
          m_store(engine::Store::of(w)), m_target(gm.levelinfo->WoondenPieces),
          m_rest(w, s, plan.timing, r) {}

    // Every move until the planks are down; false after a fault.
    bool playAll() {
        m_rest.await("the level's start");
        for (size_t k = 0; k < m_plan.steps.size() && !won(); ++k) {
            const Outcome o = move(k);
            if (o == Outcome::Failed)
                return false;
            if (o == Outcome::Done)
                break;
        }
        return true;
    }

    // The win awaited after the last move, its time and tier.
    void finish(double startTime) {
        if (!m_s.waitUntil([&] { return won(); }, kFinalPatience)) {
            fail("the replay did not win: " + std::to_string(broken()) + " of " +
                 std::to_string(m_target) + " planks broke; still up: " + planksLeft(m_w));
            return;
        }
        m_r.won = true;
        m_r.seconds = m_w.time().time - startTime;
        if (m_made < m_plan.steps.size())
            m_r.wonEarlyAt = m_made;
        m_s.waitUntil([&] { return m_gm.isComplete; }, 1);
        if (UI_Manager* screen = m_gm.ui.getOrNull())
            m_r.tier = std::clamp(int(screen->percentage), 1, 5);
        if (!m_gm.isComplete)
            m_r.faults.push_back("the planks broke but the level screen did not declare the win");
    }

private:
    int broken() const { return m_store.getInt("DestroiedObject"); }
    bool won() const { return broken() >= m_target; }
    void fail(const std::string& what) {
        m_r.faults.push_back(what + partedAt(m_w, m_plan, m_made));
    }

    Outcome move(size_t k) {
        const ReplayStep& step = m_plan.steps[k];
        const std::string where = "move " + std::to_string(k + 1) + " (" + step.screw +
                                  (step.bomb ? " bombed" : " -> " + step.hole) + "): ";
        engine::GameObject* screw = m_w.find(step.screw);
        engine::GameObject* holeObject = m_w.find(step.hole);
        Bolt* hole = holeObject ? holeObject->get<Bolt>() : nullptr;
        if (!screw || !screw->get<Screw>() || (!hole && !step.hole.empty())) {
            fail(where + "no such screw or hole in the scene");
            return Outcome::Failed;
        }
        if (k > 0)
            m_rest.await("move " + std::to_string(k) + " (" + m_plan.steps[k - 1].screw + ")");
        m_hand.pause();
        if (m_previous && !m_hand.await([&] { return landed(*m_previous); }, kPatience)) {
            fail(where + "the screw before never landed");
            return Outcome::Failed;
        }
        if (step.bomb)
            return bomb(k, step, *screw);
        if (const Outcome o = lift(k, step, *screw, where); o != Outcome::Next)
            return o;
        if (step.hole.empty())
            return Outcome::Done;
        if (const Outcome o = drive(step, *screw, *hole, *holeObject, where); o != Outcome::Next)
            return o;
        m_previous = screw;
        m_rest.moved();
        return Outcome::Next;
    }

    // Bought with the first run's coins, aimed, and gone when it lands.
    Outcome bomb(size_t k, const ReplayStep& step, engine::GameObject& screw) {
        m_s.click(kBombButton);
        if (!m_gm.Bomb) {
            m_r.faults.push_back("the bomb could not be bought with " +
                                 std::to_string(m_plan.coins) + " coins");
            return Outcome::Failed;
        }
        m_s.tap(step.screw);
        if (!m_s.waitUntil([&] { return !screw.activeInHierarchy(); }, kPatience)) {
            m_r.faults.push_back("the bomb did not take \"" + step.screw + "\"");
            return Outcome::Failed;
        }
        m_made = k + 1;
        m_rest.moved();
        return Outcome::Next;
    }

    // The screw up in the hand, once its planks hang still.
    Outcome lift(size_t k, const ReplayStep& step, engine::GameObject& screw,
                 const std::string& where) {
        // Bounded: a plank that never stills drops as it is, and the replay shows how.
        m_hand.await([&] { return calm(m_w, step) || won(); }, kCalmPatience);
        if (won())
            return Outcome::Done; // a plank came down sooner than the model had it
        bool lifted = false;
        for (int i = 0; i < kTapTries && !lifted; ++i) {
            if (i > 0)
                m_s.wait(kPoll);
            m_s.tap(step.screw);
            lifted = m_gm.Screw.getOrNull() == &screw;
        }
        if (!lifted) {
            fail(where + "the screw could not be lifted");
            return Outcome::Failed;
        }
        m_made = k + 1;
        return Outcome::Next;
    }

    // The lifted screw driven into its hole, once the hole is free and clear.
    Outcome drive(const ReplayStep& step, engine::GameObject& screw, Bolt& hole,
                  engine::GameObject& holeObject, const std::string& where) {
        // A free hole, or the screw's own when it goes back where it came from.
        auto free = [&] {
            return hole.TakenState == State::Empty ||
                   (hole.TakenState == State::Selected && hole.boltScrew.getOrNull() == &screw);
        };
        auto fallen = [&] {
            return std::none_of(step.brokenFirst.begin(), step.brokenFirst.end(),
                                [&](const std::string& p) { return plankUp(m_w, p, nullptr); });
        };
        auto ready = [&] { return fallen() && free() && hole.isClearSpace && !hole.isLock; };
        bool driven = false;
        m_hand.pause();
        for (int i = 0; i < kTapTries && !driven && !won(); ++i) {
            if (!m_hand.await([&] { return ready() || won(); }, kPatience))
                break;
            if (won())
                break; // won while the screw was up: the won level takes no more taps
            m_s.tap(step.hole);
            driven = screw.get<Screw>()->bolt.getOrNull() == &hole &&
                     hole.TakenState == State::SpaceOccupied && m_gm.Screw.getOrNull() != &screw;
            if (!driven)
                m_s.wait(kPoll);
        }
        if (!driven && won())
            return Outcome::Done;
        if (!driven) {
            std::string why = !fallen()            ? "the planks before it did not break"
                              : !free()            ? "the hole is taken"
                              : !hole.isClearSpace ? "a plank stays over the hole"
                              : hole.isLock        ? "the hole stays locked"
                                            : "the touch ray meets " + rayTo(m_w, m_gm, holeObject);
            fail(where + why + "; planks up: " + planksLeft(m_w));
            return Outcome::Failed;
        }
        return Outcome::Next;
    }

    engine::World& m_w;
    Session& m_s;
    Hand& m_hand;
    Game_Manager& m_gm;
    const ReplayPlan& m_plan;
    ReplayResult& m_r;
    engine::Store& m_store;
    const int m_target;
    Rest m_rest;
    engine::GameObject* m_previous = nullptr;
    size_t m_made = 0; ///< moves the game has taken, for the fault that parts from the plan
};

// Plays the plan's level; `enter`: from the splash and the menu first, else the level is up.
void play(engine::World& w, Session& s, const ReplayPlan& plan, ReplayResult& r, bool enter) {
    Hand hand(s, plan.timing, plan.levels[plan.index].number);
    Game_Manager* gm = openLevel(w, s, hand, plan, r, enter);
    if (!gm)
        return;
    const double t0 = w.time().time;
    readTutorial(w, s, hand, *gm, r);
    Moves moves(w, s, hand, *gm, plan, r);
    if (moves.playAll())
        moves.finish(t0);
}

} // namespace

std::string Timing::name() const {
    std::string out = std::to_string(fps) + " fps";
    if (margin <= 0)
        out += ", fast";
    if (seed)
        out += (jitter > 0 ? ", jitter seed " : ", pauses seed ") + std::to_string(seed);
    if (settle)
        out += ", settling";
    return out;
}

std::vector<Timing> allTimings() {
    return {{60, 0.25, 0},
            {30, 0.25, 0},
            {144, 0.25, 0},
            {60, 0, 0},
            {60, 0.25, 1},
            {60, 0.25, 2},
            {30, 0.25, 3},
            {144, 0.25, 4},
            {60, 0.25, 0, 0, true},
            {30, 0.25, 5, 1.5, false},
            {144, 0.25, 6, 1.5, false}};
}

std::vector<Timing> sampleTimings(unsigned seed, size_t extra) {
    std::vector<Timing> all = allTimings();
    std::vector<Timing> out = {all.front()};
    std::vector<Timing> rest(all.begin() + 1, all.end());
    std::mt19937 random(seed);
    std::shuffle(rest.begin(), rest.end(), random);
    // Asking for more than remain is allowed: extra = 2 gives three timings in total, and extra =
    // 10 gives the full eight.
    rest.resize(std::min(extra, rest.size()));
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

ReplayResult replayLevel(const ReplayPlan& plan) {
    ReplayResult r;
    const std::filesystem::path dir = freshDataDir();
    {
        // The inner block destroys the session, then the world, then the streams, and only
        // afterwards is the data directory removed. Keep this order, as the session refers to the
        // others.
        std::ostringstream out, err;
        std::unique_ptr<engine::World> world = buildReplayGame(plan, dir);
        Session session(*world, plan.timing.fps, out, err, plan.trace);
        session.start();
        play(*world, session, plan, r, true);
        r.script = session.script();
    }
    std::error_code ec;
    // With an error code remove_all does not throw for a file system error, so a directory left
    // behind does not spoil the result.
    std::filesystem::remove_all(dir, ec);
    return r;
}

namespace {

// The plans' levels one after another in one world, from the first plan's start; stops at
// the first level not won.
std::vector<GameLevel> playInOneWorld(const ReplayPlan& first,
                                      const std::vector<ReplayPlan>& plans) {
    std::vector<GameLevel> out;
    const std::filesystem::path dir = freshDataDir();
    {
        std::ostringstream o, e;
        std::unique_ptr<engine::World> world = buildReplayGame(first, dir);
        Session s(*world, first.timing.fps, o, e, first.trace);
        s.start();
        engine::Store& store = engine::Store::of(*world);
        for (size_t i = 0; i < plans.size(); ++i) {
            GameLevel& g = out.emplace_back();
            const content::LevelDesc& level = plans[i].levels[plans[i].index];
            if (i > 0 && !nextLevel(*world, s, level, g.replay))
                break;
            play(*world, s, plans[i], g.replay, i == 0);
            g.replay.script = s.script();
            if (!g.replay.won)
                break;
            // The win panel is up with its Next once the coins have flown.
            if (!s.waitUntil([&] { return s.tappable(kNextButton); }, kFinalPatience)) {
                g.replay.faults.push_back(std::string("the win panel's \"") + kNextButton +
                                          "\" never came");
                break;
            }
            g.levelNumber = store.getInt("LevelNumber");
            g.coins = store.getInt("coin");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return out;
}

} // namespace

std::vector<GameLevel> playGame(const std::vector<ReplayPlan>& plans) {
    if (plans.empty())
        return {};
    ReplayPlan first = plans.front();
    first.returning = false;
    return playInOneWorld(first, plans);
}

std::vector<ReplayResult> playChain(const std::vector<ReplayPlan>& plans) {
    std::vector<ReplayResult> out;
    if (plans.empty())
        return out;
    for (GameLevel& g : playInOneWorld(plans.front(), plans))
        out.push_back(std::move(g.replay));
    const size_t played = out.size();
    const std::string stop =
        played ? std::to_string(plans[played - 1].levels[plans[played - 1].index].number) : "?";
    while (out.size() < plans.size())
        out.emplace_back().faults.push_back("not reached: the chain stopped at level " + stop);
    return out;
}

} // namespace levelcheck
