/*
 * Buys the bomb, hammer and drill through their buttons and follows each one from the payment to
 * its effect on the holes. A test opens a level with a chosen balance, presses a tool, waits about
 * a second for it to appear, taps a target and then steps the clock just short of and just past
 * each expected moment. The bomb and hammer free the hole of an existing screw and lock the tool
 * row meanwhile; the drill turns fake holes into real ones and leaves the row free. Coins live in
 * the store, so every charge is read from there.
 */
#include "tests/content/support/BoardFixture.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "game/Bolt.h"
#include "game/Levelinfo.h"
#include "game/Screw.h"
#include "screens/UI_Manager.h"

namespace {

using boardtest::BoardFixture;

// Plank P on s1 and s2, and Q on q1 and q2 that no test touches, so removing screws never
// wins the level; "lone" in "solo" holds nothing; a free hole and two fake holes.
const char* kToolBench = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 2, "RewardTime": 60},
  "holes": [{"id": "h1", "position": [-2, 2]}, {"id": "h2", "position": [2, 2]},
            {"id": "solo", "position": [-3.5, 5.5]}, {"id": "free", "position": [0, 5]},
            {"id": "q1", "position": [-1, -3]}, {"id": "q2", "position": [1, -3]}],
  "screws": [{"id": "s1", "hole": "h1"}, {"id": "s2", "hole": "h2"},
             {"id": "lone", "hole": "solo"}, {"id": "sq1", "hole": "q1"},
             {"id": "sq2", "hole": "q2"}],
  "planks": [{"id": "P", "outline": {"size": [5.2, 1.0], "cornerRadius": 0.4},
              "openings": ["h1", "h2"], "position": [0, 2]},
             {"id": "Q", "outline": {"size": [3.0, 0.9], "cornerRadius": 0.4},
              "openings": ["q1", "q2"], "position": [0, -3]}],
  "fakeHoles": [{"id": "f1", "position": [-2, -6]}, {"id": "f2", "position": [2, -6]}]
})";

// The values are positions: they index the row of tool buttons and the price list below, so they
// must keep the order of both.
enum Tool { BombTool = 0, HammerTool = 1, DrillTool = 2 };

class Tools : public BoardFixture {
public:
    // Every tool button shown, as after two chest videos.
    void open(int coins, const char* level = kToolBench) {
        // Both values are stored before the level starts, so that it begins with them.
        store().setInt("watchVideo", 2);
        store().setInt("coin", coins);
        start(levelsFrom({level}));
    }
    // Goes through the button, so it also depends on the button being usable; tests of a refusal
    // call the manager's function directly instead.
    void press(Tool t) { ui().DownBTNs[size_t(t)]->click(); }
    UI_Manager& ui() { return *gm().ui; }
    Bolt& hole(const std::string& name) { return component<Bolt>(name); }
    int coins() { return store().getInt("coin"); }
    // True only when no button can be pressed; a single usable one makes it false.
    bool toolRowLocked() {
        for (auto& b : ui().DownBTNs)
            if (b->interactable)
                return false;
        return true;
    }
    // Drilled holes share one name, so they are told apart by their place in this list or by their
    // position.
    std::vector<engine::GameObject*> extraHoles() {
        std::vector<engine::GameObject*> out;
        for (auto* g : world->findAllWithTag("Bolt"))
            if (g->name == "ExtraBolt")
                out.push_back(g);
        return out;
    }
};

TEST_F(Tools, APriceEqualToTheBalanceBuysAndLeavesNothingWhileShortCoinsChargeNothing) {
    struct Case {
        const char* name;
        Tool tool;
        int price;
        // Takes the fixture as an argument because the table is filled with lambdas that capture
        // nothing.
        std::function<bool(Tools&)> bought;
    };
    std::vector<Case> cases = {
        {"bomb", BombTool, 150, [](Tools& t) { return bool(t.gm().Bomb); }},
        {"hammer", HammerTool, 200,
         [](Tools& t) { return t.gm().isHammer && t.gm().Hammer->activeSelf(); }},
        {"drill", DrillTool, 250,
         [](Tools& t) { return t.gm().levelinfo->fakeBoltPArent->activeSelf(); }},
    };
    for (auto& c : cases) {
        // The two balances sit on either side of the limit: with 150 the bomb is bought and 0
        // remains, with 149 nothing is bought, 149 remains and the warning opens.
        for (int balance : {c.price, c.price - 1}) {
            SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(balance));
            // Several games are started within one test, so the reference to the previous manager
            // is dropped before the next one comes up.
            Game_Manager::instance.reset();
            open(balance);
            // Ties the prices in the table to the game's own, since a changed price would
            // otherwise move the limit without notice.
            ASSERT_EQ(c.price, (std::array{gm().priceBomb, gm().priceHammer,
                                           gm().priceNewBolt})[size_t(c.tool)]);
            press(c.tool);
            run(0.1);
            bool enough = balance == c.price;
            EXPECT_EQ(c.bought(*this), enough);
            EXPECT_EQ(coins(), enough ? 0 : balance);
            EXPECT_EQ(ui().WarningBombPanel->activeSelf(), !enough);
        }
    }
}

// The bomb teaches the second level, so the first-run coins must buy it.
TEST_F(Tools, TheFirstRunCoinsBuyTheBomb) {
    // At a price of 150 this leaves 50; a bomb dearer than 200 would fail here.
    open(200);
    press(BombTool);
    EXPECT_TRUE(gm().Bomb);
}

TEST_F(Tools, TheBombFreesTheHoleWhenItLandsAndGoesTwoSecondsLater) {
    open(1000);
    press(BombTool);
    engine::GameObject* bomb = gm().Bomb.getOrNull();
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(toolRowLocked());
    // The bomb appears at size zero and grows to full size in about a second, which is why the
    // tests wait 1.1 s before they aim.
    EXPECT_EQ(bomb->transform().localScale().x, 0.f);
    run(1.1);
    EXPECT_NEAR(bomb->transform().localScale().x, 1.f, 1e-4);

    // The manager lets go of the bomb when it lands, so the test needs its own reference to see
    // the object destroyed later.
    engine::Ref<engine::GameObject> b(*bomb);
    tap("s1");
    // At 0.9 s the bomb is still in the air and nothing has changed; at 1.1 s it has landed, so
    // the hole is freed by the landing and not by the tap.
    run(0.9);
    EXPECT_EQ(hole("h1").TakenState, State::SpaceOccupied);
    EXPECT_TRUE(object("s1").activeSelf());
    EXPECT_EQ(world->find("Explosion"), nullptr);
    run(0.2);
    EXPECT_EQ(hole("h1").TakenState, State::Empty);
    EXPECT_EQ(object("h1").layerName(), "ForRay");
    EXPECT_EQ(world->find("s1"), nullptr);
    EXPECT_EQ(gm().Bomb, nullptr);
    EXPECT_FALSE(b->activeSelf());
    // The row opens at the landing, without waiting for the bomb and the explosion to be cleared
    // away.
    EXPECT_FALSE(toolRowLocked());
    ASSERT_NE(world->find("Explosion"), nullptr);
    run(2.1);
    EXPECT_FALSE(b);
    EXPECT_EQ(world->find("Explosion"), nullptr);
    EXPECT_EQ(coins(), 1000 - gm().priceBomb);

    // Another bomb may be bought once the first has landed.
    press(BombTool);
    EXPECT_TRUE(gm().Bomb);
}

TEST_F(Tools, ASecondBombWhileOneIsOutLogsAndChargesNothing) {
    open(1000);
    press(BombTool);
    engine::GameObject* first = gm().Bomb.getOrNull();
    gm().BombFunc(); // the tool row is locked; the call itself must refuse too
    EXPECT_TRUE(world->log().contains("--- Bomb is not null ----"));
    EXPECT_EQ(gm().Bomb.getOrNull(), first);
    EXPECT_EQ(coins(), 1000 - gm().priceBomb);
    // The log line alone would not rule out a second bomb in the scene, so the objects are counted
    // too.
    int bombs = 0;
    for (auto* g : world->findAllWithTag("Untagged"))
        bombs += g->name == "Dynamite";
    EXPECT_EQ(bombs, 1);
}

TEST_F(Tools, ABombStillFlyingCanBeSentOnToASecondScrewAndBothGo) {
    open(1000);
    press(BombTool);
    run(1.1);
    tap("s1");
    // The second tap comes during the first flight. After 1.2 s more both flights are over, and
    // the first screw must be removed even though the bomb was sent elsewhere.
    run(0.3);
    tap("lone");
    run(1.2);
    EXPECT_EQ(world->find("s1"), nullptr);
    EXPECT_EQ(world->find("lone"), nullptr);
    EXPECT_EQ(hole("h1").TakenState, State::Empty);
    EXPECT_EQ(hole("solo").TakenState, State::Empty);
    EXPECT_FALSE(toolRowLocked());
}

// While a tool waits, a tap on another screw aims it there; a tap on the lifted screw does
// nothing, and the lifted screw stays lifted through the removal of the other.
TEST_F(Tools, WhileAToolWaitsATapAimsItAndTheLiftedScrewStaysLifted) {
    for (Tool tool : {BombTool, HammerTool}) {
        SCOPED_TRACE(tool == BombTool ? "bomb" : "hammer");
        Game_Manager::instance.reset();
        open(1000);
        tap("lone");
        // Gives the screw time to rise fully, because its head is tapped further down.
        run(1.3);
        ASSERT_EQ(gm().Screw.getOrNull(), &object("lone"));
        press(tool);
        run(1.1);
        engine::GameObject& t = tool == BombTool ? *gm().Bomb : *gm().Hammer;
        // Taken once the tool has finished appearing, so any later movement can only come from a
        // tap.
        engine::Vec3 spawn = t.transform().position();

        tapAt(object("lone").transform().child(0).child(0).position()); // its head, risen
        // Longer than a bomb's flight, so a tool that had wrongly been aimed would be clearly away
        // from its start.
        run(1.1);
        EXPECT_NEAR((t.transform().position() - spawn).length(), 0, 1e-4);
        EXPECT_EQ(gm().Screw.getOrNull(), &object("lone"));

        tap("s1");
        EXPECT_EQ(gm().Screw.getOrNull(), &object("lone")) << "aimed, not lifted";
        EXPECT_EQ(hole("h1").TakenState, State::SpaceOccupied);
        // Covers the hammer's four seconds, the longer of the two routines.
        run(4.2);
        EXPECT_EQ(world->find("s1"), nullptr);
        EXPECT_EQ(hole("h1").TakenState, State::Empty);
        EXPECT_EQ(gm().Screw.getOrNull(), &object("lone"));
        // The lifted screw's own hole must stay reserved for it, since the removal may only touch
        // the hole of the screw that was hit.
        EXPECT_EQ(hole("solo").TakenState, State::Selected);
    }
}

TEST_F(Tools, TheHammerFreesTheHoleOnlyAtTheEndOfItsFourSeconds) {
    open(1000);
    // An odd starting size shows that the button sets the size itself: to zero first, then growing
    // to 1.72.
    gm().Hammer->transform().setLocalScale({5, 5, 5});
    press(HammerTool);
    EXPECT_TRUE(gm().isHammer);
    EXPECT_TRUE(toolRowLocked());
    EXPECT_EQ(gm().Hammer->transform().localScale().x, 0.f);
    run(1.1);
    EXPECT_NEAR(gm().Hammer->transform().localScale().x, 1.72f, 1e-4);

    engine::GameObject& s1 = object("s1");
    // Copied before the tap, because the screw falls away from this place during the routine.
    engine::Vec3 seat = s1.transform().position();
    tap("s1");
    EXPECT_FALSE(gm().isHammer);
    EXPECT_TRUE(gm().hammerAnim->getBool("CutterWork"));
    // Times from the tap: at 1.05 s the hammer is at the seat and the screw has a rigidbody, at
    // 1.55 s the screw has dropped, at 2.05 s it is inactive, at 3.85 s the hole is still taken,
    // and at 4.15 s it is free.
    run(1.05);
    EXPECT_FALSE(gm().hammerAnim->getBool("CutterWork"));
    EXPECT_NE(s1.get<engine::Rigidbody>(), nullptr);
    EXPECT_NEAR((gm().Hammer->transform().position() - seat).length(), 0, 1e-3);
    run(0.5);
    EXPECT_LT(s1.transform().position().y, seat.y) << "the screw drops out";
    run(0.5);
    EXPECT_FALSE(s1.activeSelf());
    // The screw is already out of sight, but its hole stays taken until the hammer is done, so no
    // other screw can move in early.
    EXPECT_EQ(hole("h1").TakenState, State::SpaceOccupied);
    run(1.8);
    EXPECT_EQ(hole("h1").TakenState, State::SpaceOccupied);
    EXPECT_TRUE(toolRowLocked());
    run(0.3);
    EXPECT_EQ(hole("h1").TakenState, State::Empty);
    EXPECT_EQ(object("h1").layerName(), "ForRay");
    EXPECT_FALSE(gm().Hammer->activeSelf());
    // The screw is only switched off, not destroyed, so the reference is still good and the
    // borrowed rigidbody can be seen to be gone.
    EXPECT_EQ(s1.get<engine::Rigidbody>(), nullptr);
    EXPECT_FALSE(toolRowLocked());
}

TEST_F(Tools, WithoutAHammerObjectTheButtonLogsAndChargesNothing) {
    open(1000);
    world->destroy(*gm().Hammer);
    // Lets the destruction take effect before the manager looks for the hammer.
    run(0.1);
    gm().HammerFunc();
    EXPECT_TRUE(world->log().contains("--- Hammer is null ----"));
    EXPECT_EQ(coins(), 1000);
    EXPECT_FALSE(gm().isHammer);
}

// The pause screen sets the time scale to 0; every wait and flight of a tool holds.
TEST_F(Tools, PausingDuringAToolRoutineHoldsItAndResumingGoesOn) {
    struct Case {
        const char* name;
        Tool tool;
        std::function<void(Tools&)> aim;
        // The two add up to slightly more than the routine takes: 0.5 and 0.6 for a flight of
        // about one second. The checks then fall 0.2 s before and 0.1 s after that sum, for the
        // bomb at 0.9 and 1.2 s.
        double before, remaining; // seconds of play before the pause, and still due after it
        std::function<bool(Tools&)> done;
    };
    std::vector<Case> cases = {
        {"bomb flight", BombTool, [](Tools& t) { t.tap("s1"); }, 0.5, 0.6,
         [](Tools& t) { return t.hole("h1").TakenState == State::Empty; }},
        {"hammer strike", HammerTool, [](Tools& t) { t.tap("s1"); }, 2.5, 1.6,
         [](Tools& t) { return t.hole("h1").TakenState == State::Empty; }},
        {"drilling", DrillTool, [](Tools& t) { t.tap("f1"); }, 1.5, 1.6,
         [](Tools& t) { return !t.extraHoles().empty(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game_Manager::instance.reset();
        open(1000);
        press(c.tool);
        run(1.1);
        c.aim(*this);
        run(c.before);
        world->time().timeScale = 0;
        ui().isResume = false;
        // Longer than any of the three routines, so one that ignored the stopped clock would have
        // finished by now.
        run(10);
        EXPECT_FALSE(c.done(*this));
        world->time().timeScale = 1;
        ui().isResume = true;
        run(c.remaining - 0.2);
        EXPECT_FALSE(c.done(*this));
        run(0.3);
        EXPECT_TRUE(c.done(*this));
    }
}

TEST_F(Tools, TheDrillChargesAgainOnASecondPressAndStartsASecondPulse) {
    open(1000);
    // The scheduler may already be running other routines, so the pulses are counted from this
    // starting number.
    size_t routines = world->scheduler().count();
    press(DrillTool);
    EXPECT_TRUE(gm().drill->activeSelf());
    EXPECT_FALSE(toolRowLocked()) << "the drill leaves the tool row free";
    EXPECT_EQ(world->scheduler().count(), routines + 1);
    run(0.4);
    // Nothing blocks the second press, so it costs another 250 and leaves 500 of the 1000 coins.
    press(DrillTool);
    EXPECT_EQ(coins(), 1000 - 2 * gm().priceNewBolt);
    EXPECT_EQ(world->scheduler().count(), routines + 2);

    // Both pulses go on until a fake hole is tapped, and end with the cycle of that tap.
    run(5);
    EXPECT_EQ(world->scheduler().count(), routines + 2);
    tap("f1");
    // Outlasts the three seconds of drilling, after which both pulses must have ended, not just
    // the newer one.
    run(3.5);
    EXPECT_EQ(world->scheduler().count(), routines);
    // A pulse still running would go on changing the shared material, so an unchanged colour two
    // seconds later confirms that they stopped.
    engine::Color settled = gm().FakeBoltsMat->color;
    run(2);
    EXPECT_EQ(gm().FakeBoltsMat->color, settled);
}

TEST_F(Tools, BothFakeHolesTappedWithinThreeSecondsGetRealHoles) {
    open(1000);
    press(DrillTool);
    run(1.1);
    // The positions are saved now because the fake holes are switched off before the second real
    // hole exists.
    engine::Vec3 at1 = object("f1").transform().position();
    engine::Vec3 at2 = object("f2").transform().position();
    tap("f1");
    run(1.0);
    EXPECT_NEAR((gm().drill->transform().position() - at1).length(), 0, 1e-3);
    EXPECT_TRUE(gm().drillAnim->getBool("DrillWork"));
    tap("f2");
    tap("f2"); // one hole per fake hole, however often it is tapped
    // Three seconds after the first tap its hole is ready, while the second fake hole, tapped one
    // second later, is still being drilled.
    run(2.0);
    EXPECT_EQ(extraHoles().size(), 1u);
    // The fake holes and the button already vanish with the first finished hole; the second
    // drilling has to survive that and ends about a second later.
    EXPECT_FALSE(gm().levelinfo->fakeBoltPArent->activeSelf());
    EXPECT_FALSE(ui().DownBTNs[2]->gameObject().activeSelf());
    run(1.2);
    auto holes = extraHoles();
    // Stops the test here if a hole is missing, since the lines below index the list.
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_NEAR((holes[0]->transform().position() - at1).length(), 0, 1e-4);
    EXPECT_NEAR((holes[1]->transform().position() - at2).length(), 0, 1e-4);
    EXPECT_FALSE(gm().drill->activeSelf());
    EXPECT_FALSE(gm().drillAnim->getBool("DrillWork"));

    // The extra holes are ordinary free holes: a screw moves into one.
    for (auto* h : holes) {
        EXPECT_EQ(h->layerName(), "ForRay");
        EXPECT_EQ(h->get<Bolt>()->TakenState, State::Empty);
    }
    tap("lone");
    run(0.3);
    // Both new holes have the same name, so only the position picks out the second one.
    tapAt(at2);
    run(1.5);
    EXPECT_EQ(holes[1]->get<Bolt>()->TakenState, State::SpaceOccupied);
    EXPECT_EQ(component<Screw>("lone").bolt.getOrNull(), holes[1]->get<Bolt>());
    EXPECT_FALSE(ui().DownBTNs[2]->gameObject().activeSelf()) << "gone for the rest of the level";
}

// A level without fake holes has nowhere to drill: the button must not take the coins.
TEST_F(Tools, TheDrillOnALevelWithoutFakeHolesChargesNothing) {
    std::string plain = kToolBench;
    // Cuts from the comma before the fake holes to the end of the text, which also takes the final
    // brace; the next line puts it back. Should the text no longer match, erase throws and the
    // test fails at once.
    plain.erase(plain.find(",\n  \"fakeHoles\""), std::string::npos);
    plain += "}";
    open(1000, plain.c_str());
    // Confirms that the shortened level really has no fake holes, as otherwise the press would be
    // a normal purchase.
    ASSERT_FALSE(gm().levelinfo->fakeBoltPArent);
    press(DrillTool);
    run(1.1);
    // The balance would easily cover the drill, so unchanged coins mean that the purchase was
    // refused for lack of fake holes.
    EXPECT_EQ(coins(), 1000);
    EXPECT_FALSE(gm().drill->activeSelf());
}

} // namespace
