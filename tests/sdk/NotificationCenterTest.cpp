/*
 * Checks how notifications are scheduled, kept on disk and shown once due. The fixture hands the
 * centre a clock that reads the test's own variable, so time passes only when a test changes it.
 * Several centres made over the same folder stand for successive runs of the app.
 */
#include "sdk/notifications/NotificationCenter.h"

#include "engine/core/Log.h"
#include "tests/engine/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using sdk::notifications::NotificationCenter;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenterTest() { log.setEcho(false); }
    std::unique_ptr<NotificationCenter> center() {
        // The lambda reads now at every call, so changing the member moves time for a centre that
        // already exists.
        return std::make_unique<NotificationCenter>(dir.path(), log, [this] { return now; });
    }
    enginetest::TempDir dir;
    engine::Log log;
    double now = 1000;
};

} // namespace

TEST_F(NotificationCenterTest, PendingListOutlivesTheProcessUntilCancelled) {
    {
        auto c = center();
        c->initialize(false);
        EXPECT_GT(c->schedule("Tarvelo", "Come back", 60), 0);
    }
    auto c = center();
    c->initialize(false);
    ASSERT_EQ(c->pending().size(), 1u);
    EXPECT_EQ(c->pending()[0].text, "Come back");
    // Scheduled at 1000 with a delay of 60, so due at 1060; the due time is stored, not the delay.
    EXPECT_DOUBLE_EQ(c->pending()[0].due, 1060);
    // Passing true cancels what is pending, also on disk: the third centre finds nothing either.
    c->initialize(true);
    EXPECT_TRUE(c->pending().empty());
    auto again = center();
    again->initialize(false);
    EXPECT_TRUE(again->pending().empty());
}

TEST_F(NotificationCenterTest, ShowsWhenDueAndNotBefore) {
    auto c = center();
    c->initialize(true);
    // Due at 1100 and 1010. At 1009 nothing shows; at exactly 1010 the second one does, so a
    // notification counts as due at its own time, whatever the order of scheduling.
    c->schedule("Tarvelo", "later", 100);
    c->schedule("Tarvelo", "sooner", 10);
    now += 9;
    c->beginFrame();
    EXPECT_TRUE(c->shown().empty());
    now += 1;
    c->beginFrame();
    ASSERT_EQ(c->shown().size(), 1u);
    EXPECT_EQ(c->shown()[0].text, "sooner");
    EXPECT_TRUE(log.contains("Notification: Tarvelo: sooner"));
    EXPECT_EQ(c->pending().size(), 1u);
}

TEST_F(NotificationCenterTest, UnreadableListOrSwitchedOffCentreSchedulesSafely) {
    { std::ofstream(dir / NotificationCenter::kPendingFile) << "{not a list"; }
    auto c = center();
    c->initialize(false);
    EXPECT_TRUE(c->pending().empty());
    EXPECT_TRUE(log.contains("Notifications: the pending list is unreadable and was dropped"));
    c->setEnabled(false);
    // When switched off, schedule() answers -1 where a real id is above 0, and adds nothing to the
    // list.
    EXPECT_EQ(c->schedule("Tarvelo", "x", 1), -1);
    EXPECT_TRUE(c->pending().empty());
}
