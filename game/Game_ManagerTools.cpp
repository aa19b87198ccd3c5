// The level controller's paid tools: the bomb, the hammer and the drill's extra hole.
#include "game/Game_Manager.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "game/Bolt.h"
#include "game/Levelinfo.h"
#include "game/Screw.h"
#include "screens/UI_Manager.h"

#include <algorithm>

namespace {

// Needs a screw with a hole. CheckStateFunc returns the hole to the "ForRay" layer and clears its
// boltScrew, while the screw's own `bolt` reference stays as it was.
void freeHole(::Screw& screw) {
    Bolt& hole = *screw.bolt;
    hole.TakenState = State::Empty;
    hole.CheckStateFunc();
}

} // namespace

// Only checks, so callers must still call charge. A balance equal to the price is enough: 100
// coins cover a price of 100.
bool Game_Manager::coinsCover(std::int32_t price) {
    engine::Store& store = engine::Store::of(world());
    if (store.getInt(data.coin) < price) {
        ui->WarningBombPanel->setActive(true);
        return false;
    }
    return true;
}

void Game_Manager::charge(std::int32_t price) {
    engine::Store& store = engine::Store::of(world());
    // Clamped so the balance cannot go below zero: 150 coins less 100 leaves 50, and 50 less 100
    // leaves 0.
    store.setInt(data.coin, std::max(0, store.getInt(data.coin) - price));
}

void Game_Manager::BombFunc() {
    if (Bomb) {
        log().info("--- Bomb is not null ----");
        return;
    }
    if (!coinsCover(priceBomb))
        return;
    // The buttons stay disabled until OnCompTransformBomd enables them again.
    ui->buttonsInteractible(false);
    hintStep3();
    charge(priceBomb);
    const engine::Transform& spawn = BombTransform->transform();
    engine::GameObject& bomb =
        world().instantiate(dynamitePrefeb, spawn.position(), spawn.rotation());
    Bomb = bomb;
    // Starts at zero size so that the tween below makes the bomb grow into view over one second.
    bomb.transform().setLocalScale({0, 0, 0});
    engine::tween::scale(bomb, 1.f, 1.f);
}

// The blast happens a second later, when the flight completes, so the callback keeps Refs and not
// plain references. `Bomb` stays set during the flight, which keeps BombFunc from selling a second
// one.
void Game_Manager::aimBomb(::Screw& s) {
    engine::Ref<Game_Manager> self(*this);
    engine::Ref<::Screw> target(s);
    engine::Ref<engine::GameObject> bomb = Bomb;
    engine::tween::move(*Bomb, s.transform().position(), 1.f).onComplete([self, target, bomb] {
        self->OnCompTransformBomd(*target, *bomb, target->transform());
    });
}

void Game_Manager::OnCompTransformBomd(::Screw& screw, engine::GameObject& g,
                                       const engine::Transform& pos) {
    hintStep4();
    engine::GameObject& blast = world().instantiate(Explosion, pos.position(), engine::Quat{});
    freeHole(screw);
    screw.gameObject().setActive(false);
    ui->buttonsInteractible(true);
    world().destroy(blast, 2.f);
    // With `Bomb` cleared, screw taps lift again and BombFunc can sell another. The bomb object
    // itself is hidden at once and destroyed two seconds later.
    Bomb = nullptr;
    g.setActive(false);
    world().destroy(g, 2.f);
}

void Game_Manager::HammerFunc() {
    if (!Hammer) {
        log().info("--- Hammer is null ----");
        return;
    }
    if (!coinsCover(priceHammer))
        return;
    // Set only after the coins are found sufficient. It sends the next tapped screw to
    // strikeHammer, and HammerComp resets it.
    isHammer = true;
    ui->buttonsInteractible(false);
    Hammer->transform().setLocalScale({0, 0, 0});
    Hammer->setActive(true);
    charge(priceHammer);
    Hammer->transform().setPosition(BombTransform->transform().position());
    Hammer->transform().setRotation(engine::Quat{});
    engine::tween::scale(*Hammer, 1.72f, 1.f);
}

void Game_Manager::strikeHammer(::Screw& s) {
    startCoroutine(HammerComp(s));
}

// The hammer flies for 1 s, the screw then falls for 1 s and is hidden, and 2 s later the hammer
// goes and the hole is freed: 1 + 1 + 2 = 4 s. The screw is passed as a Ref by value because the
// coroutine uses it after its waits.
engine::Routine Game_Manager::HammerComp(engine::Ref<::Screw> _scrw) {
    // Cleared before the first wait, so a tap during the strike does not start a second one.
    isHammer = false;
    engine::tween::move(*Hammer, _scrw->transform().position(), 1.f);
    hammerAnim->setBool("CutterWork", true);
    co_await engine::WaitForSeconds{1};
    // The screw drops out under gravity; the body goes again once the screw is hidden.
    engine::Ref<engine::Rigidbody> body(_scrw->gameObject().add<engine::Rigidbody>());
    hammerAnim->setBool("CutterWork", false);
    co_await engine::WaitForSeconds{1};
    _scrw->gameObject().setActive(false);
    co_await engine::WaitForSeconds{2};
    Hammer->setActive(false);
    freeHole(*_scrw);
    if (auto* rb = body.getOrNull())
        world().destroy(*rb);
    ui->buttonsInteractible(true);
}

void Game_Manager::newBoltFunc() {
    // A level without fake holes has nowhere to drill: the coins would buy nothing.
    if (!levelinfo || !levelinfo->fakeBoltPArent) {
        log().info("--- No fake bolts in this level ----");
        return;
    }
    if (!coinsCover(priceNewBolt))
        return;
    drill->transform().setLocalScale({0, 0, 0});
    drill->setActive(true);
    charge(priceNewBolt);
    drill->transform().setPosition(BombTransform->transform().position());
    drill->transform().setRotation(engine::Quat{});
    engine::tween::scale(*drill, 1.f, 1.f);
    // The fake holes must be active to be seen and tapped; ShaderColor then pulses the material
    // they share.
    levelinfo->fakeBoltPArent->setActive(true);
    startCoroutine(ShaderColor());
}

// One cycle lasts two waits of `repeat`, 2 x 0.75 = 1.5 s by default. isFakeBolt is read only at
// the end, so a cycle in progress when a fake hole is tapped still finishes.
engine::Routine Game_Manager::ShaderColor() {
    std::shared_ptr<engine::Material> mat = FakeBoltsMat;
    auto pulse = [this, mat](engine::Color to) {
        // The closures share ownership of the material, so it outlives the tween; the first one
        // only guards against a material that was not set.
        engine::tween::colorTo(
            world(), [mat] { return mat != nullptr; }, [mat] { return mat->color; },
            [mat](engine::Color c) { mat->color = c; }, to, 1.f);
    };
    pulse({0, 0, 0, 1});
    co_await repeat;
    pulse({1, 0, 0, 1});
    co_await repeat;
    if (!isFakeBolt)
        startCoroutine(ShaderColor());
}

void Game_Manager::drillAt(engine::GameObject& fake) {
    if (std::any_of(m_drilled.begin(), m_drilled.end(), [&](auto& d) { return d == &fake; }))
        return;
    // Recorded before the coroutine starts, so a second tap during its three-second wait is
    // already refused.
    m_drilled.emplace_back(fake);
    startCoroutine(newBoltFunComp(fake));
}

engine::Routine Game_Manager::newBoltFunComp(engine::Ref<engine::GameObject> _newbolt) {
    isFakeBolt = true;
    engine::Ref<engine::Animator> anim = drillAnim;
    // The drill arrives after 1 s and only then starts its animation, which leaves 2 s of drilling
    // before the wait below ends. The callback holds its own Ref to the animator, so it does not
    // depend on this component.
    engine::tween::move(*drill, _newbolt->transform().position(), 1.f).onComplete([anim] {
        if (auto* a = anim.getOrNull())
            a->setBool("DrillWork", true);
    });
    co_await engine::WaitForSeconds{3};
    drillAnim->setBool("DrillWork", false);
    engine::Ref<engine::GameObject> tool = drill;
    engine::tween::move(*drill, BombTransform->transform().position(), 1.f);
    // The drill stays active while it flies back and shrinks, and is switched off only when the
    // shrinking completes.
    engine::tween::scale(*drill, 0.f, 1.f).onComplete([tool] {
        if (auto* d = tool.getOrNull())
            d->setActive(false);
    });
    const engine::Transform& at = _newbolt->transform();
    engine::GameObject& hole = world().instantiate(BoltPrefeb, at.position(), at.rotation());
    hole.transform().setLocalScale(levelinfo->ScrewSize);
    // Hiding the parent takes all the fake holes under it away together, not just the drilled one.
    if (engine::GameObject* fakes = levelinfo->fakeBoltPArent.getOrNull();
        fakes && fakes->activeSelf())
        fakes->setActive(false);
    // DownBTNs must hold at least three entries.
    ui->DownBTNs[2]->gameObject().setActive(false);
}

// Shows a hint step at most once per counter, and only on a tutorial level while the stored level
// number is at most 4. The first child of the named object is hidden and the second follows
// `showB`.
void Game_Manager::hintStep(size_t levelIndex, std::int32_t& counter, const char* name,
                            bool showB) {
    if (engine::Store::of(world()).getInt(data.Levelno) > 4 || counter != 0 || !levelinfo ||
        !levelinfo->Tutorial)
        return;
    const engine::Transform& levels = LevelManager->transform();
    // The current level is recognised by its Levelinfo, so a hint appears only if the level being
    // played is the child at `levelIndex`.
    if (levelIndex >= levels.childCount() ||
        levels.child(levelIndex).gameObject().get<Levelinfo>() != levelinfo.getOrNull())
        return;
    if (engine::GameObject* hints = world().find(name);
        hints && hints->transform().childCount() >= 2) {
        hints->transform().child(0).gameObject().setActive(false);
        hints->transform().child(1).gameObject().setActive(showB);
    }
    // Counts even when the hint object was not found, so the step is not tried again.
    ++counter;
}

// On the first level the first lift finds t1 at 0, shows the second child and sets t1 to 1; later
// lifts change nothing. Step 3 can share t1 because it needs a different level index.
void Game_Manager::hintStep1() {
    hintStep(0, t1, "-Lvl_1-", true);
}
void Game_Manager::hintStep2() {
    hintStep(0, t2, "-Lvl_1-", false);
}
void Game_Manager::hintStep3() {
    hintStep(1, t1, "-Lvl_2-", true);
}
void Game_Manager::hintStep4() {
    hintStep(1, t2, "-Lvl_2-", false);
}
