/*
 * Checks the analytics SDK on its own, without a world: the event file it writes, the delayed
 * dependency check, the dropping of events when it is unavailable, and the messaging
 * subscriptions. The tests share a scratch folder and a log from the fixture, and call
 * beginFrame() themselves where an answer waits for a frame.
 */
#include "sdk/analytics/AnalyticsSdk.h"

#include "engine/core/Log.h"
#include "tests/engine/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace sdk::analytics;

namespace {

class AnalyticsSdkTest : public ::testing::Test {
protected:
    AnalyticsSdkTest() { log.setEcho(false); }
    // Reads the file afresh on each call. A line that is not complete JSON makes parse() throw and
    // so fails the test; a missing file gives an empty list.
    std::vector<nlohmann::json> events() {
        std::ifstream in(dir / AnalyticsSdk::kEventFile);
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    enginetest::TempDir dir;
    engine::Log log;
};

} // namespace

TEST_F(AnalyticsSdkTest, EventsAreAppendedAsJsonLinesAcrossRuns) {
    {
        // The first SDK is gone before the second opens the same folder, as with two runs of the
        // app, so three events show that the file is appended to.
        AnalyticsSdk first(dir.path(), log);
        first.logEvent("MainMenu");
        // The stray byte, the quotes and the line break must all be encoded within one line; a raw
        // line break would split the entry and break parsing in events().
        first.logEvent("bad \xff utf8 \"quoted\"\n");
    }
    AnalyticsSdk second(dir.path(), log);
    second.logEvent("Level__1_Start");
    auto got = events();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]["event"], "MainMenu");
    EXPECT_EQ(got[2]["event"], "Level__1_Start");
    EXPECT_NE(got[1]["event"].get<std::string>().find("\"quoted\""), std::string::npos);
}

TEST_F(AnalyticsSdkTest, DependencyCheckAnswersOnALaterFrame) {
    for (auto status : {DependencyStatus::Available, DependencyStatus::UnavailableUpdating}) {
        AnalyticsSdk sdk(dir.path(), log, status);
        std::optional<DependencyStatus> answer;
        sdk.checkAndFixDependenciesAsync([&](DependencyStatus s) { answer = s; });
        // The callback must not run inside the call itself; beginFrame() delivers it.
        EXPECT_FALSE(answer);
        sdk.beginFrame();
        EXPECT_EQ(answer, status);
        // Starts the SDK only when the status is Available, so the second round leaves started()
        // false.
        sdk.defaultInstance();
        EXPECT_EQ(sdk.started(), status == DependencyStatus::Available);
    }
}

TEST_F(AnalyticsSdkTest, UnavailableSdkDropsEvents) {
    AnalyticsSdk sdk(dir.path(), log, DependencyStatus::UnavailableMissing);
    sdk.logEvent("lost");
    EXPECT_EQ(sdk.droppedEvents(), 1);
    EXPECT_TRUE(events().empty());
}

TEST(AnalyticsSdkStatus, NamesRoundTripAndUnknownMeansAvailable) {
    for (auto s : {DependencyStatus::Available, DependencyStatus::UnavailableMissing,
                   DependencyStatus::UnavailableOther})
        EXPECT_EQ(statusFromName(statusName(s)), s);
    // An unknown name falls back to Available instead of failing.
    EXPECT_EQ(statusFromName("nonsense"), DependencyStatus::Available);
}

TEST_F(AnalyticsSdkTest, MessagingReachesOnlySubscribedHandlers) {
    AnalyticsSdk sdk(dir.path(), log);
    std::vector<std::string> seen;
    int token = sdk.subscribeTokenReceived([&](auto& e) { seen.push_back("token:" + e.Token); });
    sdk.subscribeMessageReceived([&](auto& e) { seen.push_back("from:" + e.Message.From); });
    sdk.raiseTokenReceived("t1");
    sdk.raiseMessageReceived({"s1", "m1"});
    // Removes just the token handler: "t2" leaves no entry, while the message handler was
    // registered separately and is not touched.
    sdk.unsubscribe(token);
    sdk.raiseTokenReceived("t2");
    EXPECT_EQ(seen, (std::vector<std::string>{"token:t1", "from:s1"}));
}
