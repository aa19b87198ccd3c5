// The whole game on a config whose every value is of the wrong kind or out of its range:
// each reader says so in one line naming the key, the value and the default, and the game
// runs on the defaults. Secrets stay out of the log even then.
#include "tests/engine/support/TempDir.h"
#include "tests/hardening/support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

// A single run covers all the readers: a reader that stopped the game on a bad value would hide
// the warnings of the others and fail the exit status.
TEST(ConfigKinds, EachReaderNamesTheValueItCannotUse) {
    enginetest::TempDir dir;
    // Some values have the right kind and fail on range alone: 2147483648 is one more than a
    // 32-bit int holds, and 1.5 is a number but not a whole one. In `InstalledApps` one wrong
    // element, the 1, costs the whole list.
    std::ofstream(dir / "config.json") << R"({"AppName": 5, "Package": false, "LevelsDir": 5,
        "KeyPass": 7, "ApplovinSdkKey": 1234567, "HttpTimeoutMs": 1e308,
        "HttpConnectTimeoutMs": 2147483648, "HttpMaxBodyBytes": 1.5, "Bundle": 0,
        "InstalledApps": ["com.a", 1], "AdNetworkFillRate": -0.5, "AdNetworkLatency": -1,
        "AdNetworkCountdown": -3, "NotificationsEnabled": "yes", "FontPath": 3,
        "PrivacyPolicyUrl": 1, "AdTestPanel": 1, "FrameCache": "no"})";
    // Long enough for the catalogue from the service double, read against InstalledApps.
    std::ofstream(dir / "run.script") << "wait 12\n";
    hardentest::GameProcess game(
        dir.path(), {"--config", "config.json", "--script", "run.script", "--dev-services"});
    // The log is complete once the process has ended, so the wait comes before the lines are read.
    ASSERT_EQ(game.wait(), 0) << game.err();
    // One entry for each key above; a key added there needs its line here. Neighbouring literals
    // with no comma between them join into one line. The value is shown as the game prints it, so
    // 1e308 comes back as 1e+308. For the two secret keys both the value and the default are
    // withheld.
    const char* expected[] = {
        R"(Config: "AppName" is 5, not text; using the default "Tarvelo")",
        R"(Config: "Package" is false, not text; using the default "com.tarvelo.screwpuzzle")",
        R"(Config: "LevelsDir" is 5, not text; using the default "")",
        R"(Config: "KeyPass" is <secret>, not text; using the default value)",
        R"(Config: "ApplovinSdkKey" is <secret>, not text; using the default value)",
        R"(Config: "HttpTimeoutMs" is 1e+308, not a whole number from 1 to 3600000; )"
        R"(using the default 30000)",
        R"(Config: "HttpConnectTimeoutMs" is 2147483648, not a whole number from 1 to )"
        R"(600000; using the default 10000)",
        R"(Config: "HttpMaxBodyBytes" is 1.5, not a whole number from 1024 to 67108864; )"
        R"(using the default 8388608)",
        R"(Config: "Bundle" is 0, not a whole number from 1 to 2100000000; using the default 3)",
        R"(Config: "InstalledApps" is ["com.a",1], not text or a list of texts; using the )"
        R"(default [])",
        R"(Config: "AdNetworkFillRate" is -0.5, not a number from 0 to 1; using the default 1)",
        R"(Config: "AdNetworkLatency" is -1, not a number from 0 to 60; using the default 1)",
        R"(Config: "AdNetworkCountdown" is -3, not a number from 0 to 60; using the default 5)",
        R"(Config: "NotificationsEnabled" is "yes", not true or false; using the default true)",
        R"(Config: "FontPath" is 3, not text; using the default "")",
        R"(Config: "PrivacyPolicyUrl" is 1, not text; using the default )"
        R"("https://tarvelo.invalid/privacy")",
        R"(Config: "AdTestPanel" is 1, not true or false; using the default false)",
        R"(Config: "FrameCache" is "no", not true or false; using the default true)",
    };
    std::istringstream lines(game.err());
    std::vector<std::string> warnings;
    // `rfind` with position 0 tests for a prefix. Cutting 10 characters removes "[warning] " and
    // leaves "Config: ", with which the expected lines begin.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[warning] Config: ", 0) == 0)
            warnings.push_back(line.substr(10));
    // Exactly one: a value read twice must not be reported twice.
    for (const char* line : expected)
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), line), 1) << line;
    // As each expected line was found once, equal counts mean that no other Config warning was
    // printed.
    EXPECT_EQ(warnings.size(), std::size(expected)) << game.err();
    // This searches the whole error output, not just the warnings. The other secret, 7, is too
    // short to search for: it also occurs in 67108864.
    EXPECT_EQ(game.err().find("1234567"), std::string::npos) << "a secret in the log";
}
