#include "game/Game_Manager.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/FingerReach.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/Bolt.h"
#include "game/LevelNumber.h"
#include "game/Levelinfo.h"
#include "game/Screw.h"
#include "game/TapTargets.h"
#include "screens/UI_Manager.h"
#include "services/analytics/DOAnalytics.h"

engine::Ref<Game_Manager> Game_Manager::instance;

void Game_Manager::Awake() {
    if (!instance)
        instance = *this;
    startLevel();
}

void Game_Manager::startLevel() {
    engine::World& w = world();
    if (w.time().timeScale == 0)
        w.time().timeScale = 1;
    ui->Loading->setActive(false);
    // The hammer and the drill are optional scene objects; their tools report their absence.
    if (auto* hammer = Hammer.getOrNull())
        hammer->setActive(false);
    if (auto* d = drill.getOrNull())
        d->setActive(false);

    engine::Store& store = engine::Store::of(w);
    if (isTesting) {
        log().info("// ------------- Testing ------------- //");
    } else {
        const std::int32_t stored = store.getInt(data.Levelno);
        const std::int32_t n = levelnumber::played(stored);
        int c = int(LevelManager->transform().childCount());
        int index = n >= c ? w.random().range(0, c) : n;
        // A level that cannot be played gives way to the next, so a broken file never
        // stops the game.
        for (int tried = 0; tried < c; ++tried) {
            level = LevelManager->transform().child(size_t(index)).gameObject();
            if (!fillLevel || fillLevel(*level, size_t(index)))
                break;
            const int next = (index + 1) % c;
            log().warning("Level " + std::to_string(index + 1) + " cannot be played; level " +
                          std::to_string(next + 1) + " plays instead");
            index = next;
        }
        levelinfo = level->get<Levelinfo>();
        level->setActive(true);
        analaticsFunc("Level: " + levelnumber::shown(stored) + " Start");
    }
    if (!BGs.empty())
        BGs[size_t(w.random().range(0, int(BGs.size())))]->setActive(true);
    ui->LevelNumberText->text = levelnumber::shown(store.getInt(data.Levelno));
    screwSize = levelinfo->ScrewSize;
    CompFunc();
    store.setInt(data.BrokenObj, 0);
}

void Game_Manager::Update() {
    auto* input = world().subsystem<engine::Input>();
    if (!input || input->touchCount() < 1 || !ui->isResume)
        return;
    const engine::Touch& touch = input->touch(0);
    // Acting only on Began makes one tap one move, however long the finger stays down.
    if (touch.phase != engine::TouchPhase::Began || uiOwns(touch.position))
        return;
    std::optional<engine::RaycastHit> found = castTouch(touch.position);
    if (!found)
        return;
    hit = *found;
    engine::GameObject* target = hit.gameObject.getOrNull();
    if (!target)
        return;
    if (target->compareTag(data.Nut)) {
        // The lifted screw's own head takes the tap and does nothing: it is what is drawn there.
        if (target != Screw.getOrNull() && levelinfo)
            if (auto* s = target->get<::Screw>())
                tapScrew(*s);
    } else if (target->compareTag(data.Bolt)) {
        // A hole means something only as the second tap, when a screw is already lifted.
        if (Screw)
            if (auto* h = target->get<Bolt>())
                tapHole(*h);
    } else if (target->compareTag(data.FakeBolt)) {
        if (levelinfo && levelinfo->fakeBoltPArent)
            drillAt(*target);
    }
}

bool Game_Manager::uiOwns(engine::Vec2 screen) const {
    auto* canvas = world().subsystem<engine::UiSystem>();
    return canvas && canvas->ownsTouch(screen);
}

engine::GameObject* Game_Manager::touchTarget(engine::Vec2 screen) {
    return uiOwns(screen) ? nullptr : boardTarget(screen);
}

bool Game_Manager::acceptsTouches() const {
    const UI_Manager* screen = ui.getOrNull();
    return screen && screen->isResume;
}

engine::GameObject* Game_Manager::boardTarget(engine::Vec2 screen) {
    engine::Ray keep = ray;
    auto found = castTouch(screen);
    ray = keep; // asking is no touch
    return found ? found->gameObject.getOrNull() : nullptr;
}

std::optional<engine::RaycastHit> Game_Manager::castTouch(engine::Vec2 screen) {
    auto* physics = world().subsystem<engine::PhysicsWorld>();
    if (!physics)
        return std::nullopt;
    ray = _camera->screenPointToRay(screen);
    // A tap reaches what is drawn under it: a flying screw is hit where it flies, and the
    // lifted screw's head, drawn in front of all, keeps its taps. The ray passes through a
    // hole still Selected for a screw sent back into it, which sits behind that screw's head
    // and takes no tap, so a finger just off the head still finds the screw.
    const engine::GameObject* lifted = Screw.getOrNull();
    auto takesTaps = [&](const engine::Collider& c) {
        const Bolt* h = c.gameObject().get<Bolt>();
        return !h || h->TakenState != State::Selected || h->boltScrew == lifted;
    };
    if (auto found = physics->raycast(ray, distanceOfRay, mask, takesTaps))
        return found;
    return nearbyTarget(screen, tapTargets(*this));
}

std::optional<engine::RaycastHit>
Game_Manager::nearbyTarget(engine::Vec2 screen, const std::vector<TapTarget>& targets) const {
    // A finger is wider than a screw head: a miss goes to the one target clearly nearest.
    std::vector<engine::Vec2> seen;
    seen.reserve(targets.size());
    for (const TapTarget& t : targets) {
        const engine::Vec3 p = _camera->worldToScreenPoint(t.seen);
        // Behind the camera a target cannot be seen, so it must never be the nearest.
        seen.push_back(p.z > 0 ? engine::Vec2{p.x, p.y} : engine::Vec2{-1e9f, -1e9f});
    }
    const std::optional<size_t> at = engine::nearestInReach(screen, seen);
    if (!at)
        return std::nullopt;
    engine::RaycastHit near;
    near.gameObject = *targets[*at].object;
    near.point = targets[*at].seen;
    near.distance = (near.point - ray.origin).length();
    return near;
}

Game_Manager::Pose Game_Manager::liftedPose(engine::Vec3 from) const {
    // From (1, 2, 0) the screw goes to (1, 2.6, -5). The x value stays, which is why lift tweens
    // only y and z.
    return {from + engine::Vec3{0, 0.6f, -5.f}, screwSize * 1.2f, angleOut};
}

// A bomb that is out goes before a waiting hammer; a tap lifts the screw only when neither is in
// play.
void Game_Manager::tapScrew(::Screw& s) {
    if (Bomb)
        aimBomb(s);
    else if (isHammer)
        strikeHammer(s);
    else
        lift(s);
}

void Game_Manager::lift(::Screw& s) {
    Screw = s.gameObject();
    for (auto& ref : levelinfo->screws) {
        ::Screw* other = ref.getOrNull();
        if (!other)
            continue;
        engine::GameObject& g = other->gameObject();
        if (other == &s) {
            // Above the hole it belongs to: a screw taken back in flight rises over the hole
            // it was flying to, not over the point of its flight the tap caught.
            Bolt* home = other->bolt.getOrNull();
            const Pose up =
                liftedPose(home ? home->transform().position() : g.transform().position());
            stopMoves(g);
            m_moves.emplace_back(g, engine::tween::move(g, up.position, 1.2f));
            m_moves.emplace_back(g, engine::tween::scale(g, up.scale, 1.f));
            m_moves.emplace_back(g, engine::tween::localRotate(g, up.localAngles, 1.2f));
            hintStep1();
            other->bolt->OutStateFunc();
            if (auto* sound = ScrewOut.getOrNull())
                sound->play();
        } else if (Bolt* home = other->bolt.getOrNull()) {
            // Sent back without touching its hole: a hole left Selected stays Selected.
            seat(g, *home);
        }
    }
}

void Game_Manager::tapHole(Bolt& h) {
    engine::GameObject& lifted = *Screw;
    ::Screw* ls = lifted.get<::Screw>();
    if (!ls)
        return;
    // A covered hole ignores the tap silently, while a clear but locked one shows the warning. In
    // both cases the screw stays lifted.
    if (h.TakenState == State::Empty) {
        if (!h.isClearSpace)
            return;
        if (h.isLock) {
            ui->WarningPanel->setActive(true);
            return;
        }
        hintStep2();
        driveInto(lifted, h);
        // The old hole is released first, while ls->bolt still leads to it; the next hole
        // overwrites that reference below.
        ls->previousbolt = ls->bolt;
        Bolt& old = *ls->bolt;
        old.TakenState = State::Empty;
        old.CheckStateFunc();
        ls->bolt = h;
        // The state has to change before CheckStateFunc runs: with TakenState still Empty, that
        // call would clear boltScrew again.
        h.TakenState = State::SpaceOccupied;
        h.boltScrew = lifted;
        h.CheckStateFunc();
        Screw = nullptr;
    }
    // Puts the screw back where it came from. After a move above, the state is SpaceOccupied, so
    // this does not run as well. The boltScrew test turns away a hole left Selected by a different
    // screw.
    if (h.TakenState == State::Selected && h.isClearSpace && h.boltScrew == &lifted) {
        if (h.isLock) {
            ui->WarningPanel->setActive(true);
            return;
        }
        driveInto(lifted, h);
        Bolt& own = *ls->bolt;
        own.TakenState = State::SpaceOccupied;
        own.boltScrew = lifted;
        own.CheckStateFunc();
        Screw = nullptr;
    }
}

// The sound is added here and not in seat, so the flights started by CompFunc and lift stay
// silent.
void Game_Manager::driveInto(engine::GameObject& screw, Bolt& h) {
    seat(screw, h);
    if (auto* sound = ScrewIn.getOrNull())
        sound->play();
}

void Game_Manager::CompFunc() {
    for (auto& ref : levelinfo->screws) {
        ::Screw* s = ref.getOrNull();
        if (!s || !s->bolt)
            continue;
        seat(s->gameObject(), *s->bolt);
    }
}

void Game_Manager::seat(engine::GameObject& screw, Bolt& h) {
    stopMoves(screw);
    m_moves.emplace_back(screw, engine::tween::move(screw, h.transform().position(), 1.f));
    m_moves.emplace_back(screw, engine::tween::scale(screw, screwSize, 1.f));
    m_moves.emplace_back(screw, engine::tween::localRotate(screw, angleIn, 1.2f));
}

void Game_Manager::stopMoves(engine::GameObject& screw) {
    std::erase_if(m_moves, [&](auto& move) {
        engine::GameObject* g = move.first.getOrNull();
        if (g == &screw)
            move.second.kill();
        return !g || g == &screw || !move.second.active();
    });
}

void Game_Manager::analaticsFunc(const std::string& str) {
    log().info(str);
    // startLevel calls this midway, so an escaping exception would skip the background, the screw
    // size and the seating of the screws.
    try {
        DOAnalytics::Instance->LogScreen(str);
    } catch (...) {
        log().error("Analytics Error");
    }
}
