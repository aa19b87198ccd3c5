/*
 * Tests the program from its arguments to its exit status. The first tests feed argument lists to
 * the parser and to runMain. The AppRun fixture then writes a script into a scratch folder and
 * runs a whole App on it, with a one-scene game that counts taps into the store. Output, errors
 * and the device id stay in the fixture, so a second run over the same data folder can be compared
 * with the first.
 */
#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/app/AppInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/store/Store.h"
#include "tests/engine/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {

TEST(CommandLineTest, AcceptsEveryDocumentedOption) {
    // Values are given both ways, as the next argument and joined with an equals sign, so both
    // spellings must parse.
    auto p = app::parseCommandLine({"--headless", "--data-dir", "d", "--config=c.json", "--script",
                                    "s.txt", "--seed", "42", "--fps", "30"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.dataDir, "d");
    EXPECT_EQ(p.options.configFile, "c.json");
    EXPECT_EQ(p.options.scriptFile, "s.txt");
    EXPECT_EQ(p.options.seed, 42u);
    EXPECT_EQ(p.options.fps, 30);
    EXPECT_EQ(app::parseCommandLine({}).options.fps, 60);
}

TEST(CommandLineTest, RejectsWhatItDoesNotKnow) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The last two rows are well formed and still fail, because --script and --fps are accepted
    // only together with --headless.
    const Case cases[] = {
        {{"--fast"}, "unknown option \"--fast\""},
        {{"headless"}, "unknown option \"headless\""},
        {{"--headless", "--data-dir"}, "--data-dir needs a value"},
        {{"--headless", "--seed", "-3"}, "--seed needs a whole number"},
        {{"--headless", "--fps", "0"}, "--fps needs a whole number from 1 to 1000"},
        {{"--headless", "--fps", "60.5"}, "--fps needs a whole number"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--script", "s.txt"}, "--script needs --headless"},
        {{"--fps", "30"}, "--fps needs --headless"},
    };
    for (const auto& c : cases) {
        auto p = app::parseCommandLine(c.args);
        // The expected text is a prefix, so a row may stop early: the one for 60.5 leaves out the
        // range that the one for 0 spells out.
        EXPECT_TRUE(p.error.starts_with(c.error)) << c.error << " / got: " << p.error;
    }
}

TEST(CommandLineTest, MainExitsTwoWithTheUsageLine) {
    std::ostringstream out, err;
    // argv needs writable char pointers, so the strings live here and argv points into them; the
    // vector must not change once those pointers are taken.
    std::vector<std::string> args = {"tarvelo", "--bogus"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    EXPECT_EQ(app::runMain(int(argv.size()), argv.data(), out, err), 2);
    EXPECT_NE(err.str().find("usage: tarvelo [--headless]"), std::string::npos) << err.str();
}

/// Counts taps into the store, as a game scene would keep progress.
struct TapCounter final : Component {
    using Component::Component;
    void Update() override {
        // Only the Began phase counts, so a touch that lasts several frames adds one. The sum
        // starts from the stored value and therefore carries on from an earlier run over the same
        // data folder.
        for (const auto& t : world().subsystem<Input>()->touches())
            if (t.phase == TouchPhase::Began)
                Store::of(world()).setInt("Taps", Store::of(world()).getInt("Taps") + 1);
    }
};

app::SceneSetup testScenes() {
    // The function registers the scenes and the text after it names the one to start with, so it
    // has to match a registered name.
    return {[](World& w) {
                w.registerScene("Test",
                                [](World& s) { s.createObject("Counter").add<TapCounter>(); });
            },
            "Test"};
}

class AppRun : public ::testing::Test {
protected:
    // Returns the status of init when that already ends the run, otherwise the one from iterate.
    // An iterate without a status gives -1, which cannot be taken for the 0, 1 or 2 the tests
    // expect.
    int runScript(const std::string& script, std::vector<std::string> extra = {}) {
        std::ofstream(dir / "run.script") << script;
        app::Options o;
        o.headless = true;
        o.dataDir = dir / "data";
        o.configFile = dir / "none.json";
        o.scriptFile = dir / "run.script";
        o.seed = 7;
        // Emptied for each run, so that a test can compare the exact output of its latest script.
        out.str("");
        err.str("");
        app::App a(o, out, err, testScenes());
        if (auto status = a.init())
            return *status;
        auto status = a.iterate();
        // Copied into the fixture because the app ends with this function; it keeps its former
        // value when init returned early.
        deviceId = AppInfo::of(*a.world()).deviceId();
        a.quit();
        return status.value_or(-1);
    }
    enginetest::TempDir dir;
    std::ostringstream out, err;
    std::string deviceId;
};

} // namespace

TEST_F(AppRun, SettingsAndDeviceIdPersistInTheDataFolder) {
    ASSERT_EQ(runScript("tap 10 10\ntap 20 20\nwait 0.1\nquit\n"), 0) << err.str();
    const std::string firstId = deviceId;
    EXPECT_EQ(firstId.size(), 32u);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / Store::kFileName));

    // This script makes no taps, so the count of 2 it prints can only come from what the first run
    // saved.
    ASSERT_EQ(runScript("expect-scene Test\nprint-settings\n"), 0) << err.str();
    EXPECT_EQ(out.str(), "Taps=2\n");
    EXPECT_EQ(deviceId, firstId);
    // The store was checkpointed on the way out: nothing waits in the journal.
    const auto wal = dir / "data" / (std::string(Store::kFileName) + "-wal");
    // The existence check comes first because file_size throws for a missing file.
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0);
}

TEST_F(AppRun, ExitStatusesOfTheScript) {
    // Status 1 is an expectation that did not hold; status 2 is a script that cannot be used,
    // whether for an unknown command or a missing file.
    EXPECT_EQ(runScript("expect-scene Elsewhere\n"), 1);
    EXPECT_NE(err.str().find("script line 1"), std::string::npos);
    EXPECT_EQ(runScript("wait 1\nfly\n"), 2);
    EXPECT_NE(err.str().find("script line 2: unknown command \"fly\""), std::string::npos);

    app::Options o;
    o.headless = true;
    o.dataDir = dir / "data";
    o.scriptFile = dir / "missing.script";
    app::App a(o, out, err, testScenes());
    EXPECT_EQ(a.init(), 2);
}

TEST_F(AppRun, WithoutADisplayItPlaysTheDemoHeadless) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Neither headless nor a script is set here: the app has to notice by itself that it has no
    // window and switch to its demo.
    app::Options o;
    o.dataDir = dir / "data";
    o.configFile = dir / "none.json";
    app::App a(o, out, err, testScenes());
    ASSERT_EQ(a.init(), std::nullopt) << err.str();
    EXPECT_FALSE(a.windowed());
    EXPECT_NE(out.str().find("No display found"), std::string::npos);
    EXPECT_NE(out.str().find(a.demoFolder().string()), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(a.demoFolder()));
    // A single call plays the demo to its end and gives its status, so the results can be checked
    // straight after it.
    EXPECT_EQ(a.iterate(), 0) << err.str();
    EXPECT_EQ(Store::of(*a.world()).getInt("Taps"), 5) << "the demo taps the screen";
#if __has_include("engine/render/RenderSystem.h")
    EXPECT_TRUE(std::filesystem::exists(a.demoFolder() / "demo-1.png"));
    EXPECT_TRUE(std::filesystem::exists(a.demoFolder() / "demo-5.png"));
#endif
}
