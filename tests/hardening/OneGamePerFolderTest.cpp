// Two copies of the game on one data folder: the second says so and does not start, so it
// cannot write back the coins it read over what the first one spent.
#include "tests/engine/support/TempDir.h"
#include "tests/hardening/support/GameProcess.h"

#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// From the menu into a level past the tutorials, and a bomb bought there.
constexpr const char* kBuyABomb = "wait 3.2\nclick PlayBTN\nwait 3.5\n"
                                  "expect-scene Controller_Screw\nclick BombBTN\nwait 1\n";
constexpr int kCoins = 1000, kBomb = 150;

int storedCoins(const fs::path& data) {
    engine::Log log;
    log.setEcho(false);
    return engine::Store::open(data / engine::Store::kFileName, log)->getInt("coin");
}

} // namespace

TEST(OneGamePerFolder, ASecondCopyDoesNotStartAndNoPurchaseIsUndone) {
    enginetest::TempDir dir;
    {
        engine::Log log;
        log.setEcho(false);
        auto store = engine::Store::open(dir / "data" / engine::Store::kFileName, log);
        store->setInt("isOnce", 1);
        store->setInt("adspur", 1); // no interstitial before the level
        store->setInt("LevelNumber", 5);
        store->setInt("coin", kCoins);
    }
    std::ofstream(dir / "buy.script") << kBuyABomb;
    // The first copy holds the folder while it waits for its script.
    hardentest::GameProcess first(dir.path(), {"--script", "-"}, true);
    ASSERT_TRUE(first.readUntil("Data folder: ")) << first.err();

    hardentest::GameProcess second(dir.path(), {"--script", "buy.script"});
    EXPECT_EQ(second.wait(), app::App::kFolderInUse);
    EXPECT_EQ(second.err(), "tarvelo: another copy of the game is using the data folder " +
                                (dir / "data").string() + "; not starting\n");

    first.sendScript(kBuyABomb);
    ASSERT_EQ(first.wait(), 0) << first.err();
    EXPECT_EQ(storedCoins(dir / "data"), kCoins - kBomb);

    // Once the first has ended the folder is free, and a purchase there adds to the first.
    hardentest::GameProcess third(dir.path(), {"--script", "buy.script"});
    ASSERT_EQ(third.wait(), 0) << third.err();
    EXPECT_EQ(storedCoins(dir / "data"), kCoins - 2 * kBomb);
}
