// A player's session from the splash screen on, with every service pointed at the local
// service double: the log stays free of errors and the ad facade's reports reach the
// web-analytics collector.

#include "app/App.h"
#include "tests/engine/support/Scripts.h"
#include "tests/engine/support/TempDir.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The network fills nothing, so the pause button's interstitial ends in the in-house ad.
const std::string kSession = R"(
wait 12
expect-scene MainMenu
click RateBTN
wait 1
click PlayBTN
wait 6
expect-scene Controller_Screw
click TutorialGotItBTN
wait 0.5
)" + enginetest::levelOneMoves() +
                             R"(
click NextBTN
wait 6
expect-scene Controller_Screw
click PauseBTN
wait 1
expect-active IH_InHouseAd Close
click IH_InHouseAd Close
wait 0.5
click ResumeBTN
wait 2
click PauseBTN
wait 0.5
click IH_InHouseAd Close
wait 0.5
click PauseHomeBTN
wait 6
expect-scene MainMenu
print-log
)";

// Merges the shipped configuration with the double's addresses, plays the script through a
// headless App, then judges the run by its log and by the hits the server recorded.
TEST(PlayThroughLog, ASessionLogsNoErrorAndTheFacadeReportsReachTheCollector) {
    enginetest::TempDir dir;
    auto server = devserver::startDevServer();
    nlohmann::json config;
    {
        std::ifstream in(std::string(TARVELO_SOURCE_DIR) + "/config/tarvelo.json");
        config = nlohmann::json::parse(in);
    }
    const nlohmann::json hosts = server->hostSettings();
    // Laid over the shipped values after parsing, so a key present in both ends up pointing at the
    // double.
    for (auto& [key, value] : hosts.items())
        config[key] = value;
    // With no ad filled, the script can rely on IH_InHouseAd appearing after each pause.
    config["AdNetworkFillRate"] = 0;
    std::ofstream(dir / "config.json") << config.dump();
    std::ofstream(dir / "run.script") << kSession;

    app::Options o;
    o.headless = true;
    o.dataDir = dir / "data";
    o.configFile = dir / "config.json";
    o.scriptFile = dir / "run.script";
    o.seed = 5;
    std::ostringstream out, err;
    {
        // The inner scope destroys the App before the log and the hits are read, so what it writes
        // while shutting down is checked too.
        app::App a(o, out, err);
        ASSERT_EQ(a.init(), std::nullopt) << err.str();
        ASSERT_EQ(a.iterate(), 0) << err.str();
        a.quit();
    }
    const std::string log = out.str();
    // Guards the two absence checks below: a session that stopped early could have a log without
    // errors.
    EXPECT_NE(log.find("Level: 1 Complete"), std::string::npos) << "the session won a level";
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_EQ(log.find("Analytics Error"), std::string::npos) << log;

    const auto hits = server->hits();
    // The ampersands on both sides make this a whole-value match: "RU" does not match "&cd=RUN&".
    auto sent = [&](const std::string& screen) {
        return std::any_of(hits.begin(), hits.end(), [&](const std::string& h) {
            return h.find("&cd=" + screen + "&") != std::string::npos;
        });
    };
    EXPECT_TRUE(sent("RU"));
    EXPECT_TRUE(sent("All_Ads_Failed"));
}

} // namespace
