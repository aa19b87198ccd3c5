/*
 * Drives the away-from-game reminder through focus changes on the manual clock and reads the
 * outcome from the notification centre's pending and shown lists. Losing focus picks a text and
 * schedules one notification, and regaining focus cancels it. Each test builds its component
 * first, then moves focus, then advances time, since the reminder hangs on that order.
 */
#include "tests/services/support/ServiceWorld.h"

#include "ads/AddIds.h"
#include "engine/core/GameObject.h"
#include "sdk/notifications/NotificationCenter.h"
#include "services/notifications/DOAppNotifications.h"
#include "services/notifications/NotificationController.h"

namespace {

class Reminders : public servicetest::ServiceWorld {
protected:
    DOAppNotifications& reminder(std::vector<std::string> texts) {
        auto& d = world->createObject("Notifications").add<DOAppNotifications>();
        // The texts are in place before the first step and before any loss of focus, which is when
        // one of them is picked.
        d.messeges = std::make_shared<AppNotifications>(AppNotifications{std::move(texts)});
        step();
        return d;
    }
    void away(double seconds) {
        world->setFocus(false);
        run(seconds, 1); // one frame a second is plenty for hours
    }
    const std::vector<std::string> kTexts = {"Your screws miss you", "A new board is waiting"};
};

} // namespace

TEST_F(Reminders, ThreeHoursAwayShowsOneReminder) {
    auto& d = reminder(kTexts);
    // Stops at 10798 s, two seconds short of three hours, so the reminder must still be pending;
    // the next three frames reach 10801 s and pass the mark.
    away(3 * 3600 - 2);
    EXPECT_TRUE(notifications->shown().empty());
    ASSERT_EQ(notifications->pending().size(), 1u);
    run(3, 1);
    ASSERT_EQ(notifications->shown().size(), 1u);
    const auto& n = notifications->shown()[0];
    EXPECT_EQ(n.title, AddIds::AppName);
    EXPECT_EQ(n.text, d.messege);
    EXPECT_EQ(d.messege, kTexts[size_t(d.index)]);
    EXPECT_EQ(n.customData, "");
    EXPECT_TRUE(logged("Notification: " + AddIds::AppName + ": " + d.messege));
    EXPECT_TRUE(notifications->pending().empty());
}

TEST_F(Reminders, ReturningEarlyCancelsTheReminder) {
    reminder(kTexts);
    away(600);
    world->setFocus(true);
    EXPECT_TRUE(notifications->pending().empty());
    run(4 * 3600, 1);
    EXPECT_TRUE(notifications->shown().empty());
}

TEST_F(Reminders, TextsComeFromTheAssetOrNothingIsScheduled) {
    auto& single = reminder({"Only this"});
    for (int i = 0; i < 5; ++i) {
        world->setFocus(false);
        EXPECT_EQ(single.messege, "Only this");
        EXPECT_EQ(single.index, 0);
        world->setFocus(true);
    }
    // The first component would react to the next loss of focus too and schedule its own text, so
    // it goes before the empty list is tried.
    world->destroy(single.gameObject());
    step();

    auto& empty = reminder({});
    world->setFocus(false);
    EXPECT_TRUE(notifications->pending().empty());
    empty.messeges.reset();
    world->setFocus(true);
    world->setFocus(false);
    EXPECT_TRUE(notifications->pending().empty());
}

TEST_F(Reminders, ControllerStartCancelsWhatAnEarlierRunLeft) {
    {
        // An earlier run of the game scheduled a reminder and quit.
        engine::Log log;
        log.setEcho(false);
        // Shares only the data folder with the fixture's centre. Its clock stands at 0, so the
        // reminder falls due at 3600 s, well inside the two hours run below.
        sdk::notifications::NotificationCenter earlier(dataDir, log, [] { return 0.0; });
        earlier.initialize(false);
        ASSERT_GT(earlier.schedule("Tarvelo", "left over", 3600), 0);
    }
    auto& c = world->createObject("Controller").add<NotificationController>();
    int built = 0;
    c.notifications = [&built](engine::World& w) -> engine::GameObject& {
        ++built;
        return w.createObject("Notifications");
    };
    step();
    EXPECT_EQ(built, 1);
    ASSERT_NE(world->find("Notifications"), nullptr);
    // The factory creates the object without a parent, so the controller itself has to attach it.
    EXPECT_EQ(world->find("Notifications")->parentObject(), &c.gameObject());
    EXPECT_TRUE(notifications->pending().empty());
    run(2 * 3600, 1);
    EXPECT_TRUE(notifications->shown().empty());
}

TEST_F(Reminders, TurnedOffNotificationsLeaveTheGameAlone) {
    auto& d = reminder(kTexts);
    notifications->setEnabled(false);
    world->setFocus(false);
    // A text is still picked while notifications are off; only the scheduling comes to nothing.
    EXPECT_FALSE(d.messege.empty());
    EXPECT_TRUE(notifications->pending().empty());
    EXPECT_FALSE(world->log().contains("Exception"));
}
