// The broken-plank count lives only in the store: a level must still be won when no write
// reaches the disk, on a read-only store or a full disk, with one line per key that fails.
#include "tests/engine/support/TempDir.h"
#include "tests/hardening/support/Children.h"
#include "tests/hardening/support/FaultProcess.h"
#include "tests/hardening/support/LevelOneWin.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace {

// These two variables carry a case from the test to its child process: the data folder, and the
// case's name, which the child compares with "full disk".
constexpr const char* kChildDir = "TARVELO_FAILING_STORE_DIR";
constexpr const char* kChildFault = "TARVELO_FAILING_STORE";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// The player, run by the test below in a process of its own.
void hardentest::winOnFailingStorePlay() {
    const char* dir = std::getenv(kChildDir);
    ASSERT_TRUE(dir) << "started without " << kChildDir;
    // Root passes permission checks whatever the file's mode says, so the child gives up those
    // capabilities before the store is opened. For another user the first half is already true and
    // nothing is dropped.
    ASSERT_TRUE(geteuid() != 0 || hardentest::dropFileOverrides());
    const std::string fault = std::getenv(kChildFault);
    hardentest::WinWatch watch;
    // The faults begin in the started hook, once the store is open and before the level scene
    // loads. The open itself therefore succeeds, and it is the level's own writes that fail.
    if (fault == "full disk")
        watch.started = [] { hardentest::failWithNoSpace(false); };
    auto result = hardentest::playLevelOne(fs::path(dir) / engine::Store::kFileName, watch);
    // Writing has to work again before the report below, which would otherwise meet the same
    // ENOSPC.
    if (fault == "full disk")
        hardentest::stopFailing();
    // The report goes beside the data folder, not into it: for a folder "x/data" it is
    // "x/data.json", the name the test reads back.
    std::ofstream(std::string(dir) + ".json")
        << nlohmann::json{{"won", result.won}, {"errors", result.errors}}.dump();
}

TEST(WinOnFailingStore, TheLevelIsWonAndEachFailingKeyIsLoggedOnce) {
    struct Case {
        const char* name;
        bool fiu;
        const char* opened; // what the open line says, or nothing for a store that opened
    };
    std::vector<Case> cases;
    // A case that cannot be made on this machine is printed and left out, so the other one still
    // runs; the test is skipped as a whole only when neither can.
    if (hardentest::canDropFileOverrides())
        cases.push_back({"read-only store", false, "opened read-only"});
    else
        std::cout << "[ SKIPPED  ] read-only store: running as root without the right to drop "
                     "the capabilities that override file permissions\n";
    if (const std::string missing = hardentest::fiuMissing(); missing.empty())
        cases.push_back({"full disk", true, nullptr});
    else
        std::cout << "[ SKIPPED  ] full disk: " << missing << "\n";
    if (cases.empty())
        GTEST_SKIP() << "no failing store can be made here";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::TempDir dir;
        const fs::path data = dir / "data", file = data / engine::Store::kFileName;
        {
            // Seeds the store while writes still work, so the child opens an existing file and the
            // chmod below has one to act on.
            engine::Log log;
            log.setEcho(false);
            engine::Store::open(file, log)->setInt("coin", 200);
        }
        if (!c.fiu)
            ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        // The outcome is kept and asserted only after the file's mode is put back, so a failed
        // child does not leave the file read-only.
        const bool ran = hardentest::runChild(
            "WinOnFailingStorePlay",
            {std::string(kChildDir) + "=" + data.string(), std::string(kChildFault) + "=" + c.name},
            c.fiu, dir / "play.txt");
        ::chmod(file.c_str(), 0644);
        ASSERT_TRUE(ran) << readFile(dir / "play.txt");
        const auto seen = nlohmann::json::parse(readFile(data.string() + ".json"));
        EXPECT_TRUE(seen["won"]) << seen["errors"].dump(1);

        std::map<std::string, int> failedKeys;
        int openLines = 0;
        // The errors fall into two groups: failed writes, counted by key, and the remaining store
        // lines, which must be about the opening.
        for (const std::string line : seen["errors"]) {
            const std::string mark = "could not write \"";
            if (line.rfind("Settings store", 0) != 0)
                continue; // this world has no analytics, which says so
            if (auto at = line.find(mark); at != std::string::npos) {
                // The mark ends with the opening quote, so the key runs from there to the next
                // quote. In a line part `could not write "coin"` starting at 0, from is 17, the
                // closing quote is at 21, and the 4 characters between are the key.
                const auto from = at + mark.size();
                ++failedKeys[line.substr(from, line.find('"', from) - from)];
            } else {
                ++openLines;
                // With a null c.opened, as for the full disk, the check stops before find and
                // fails: that store opened normally, so any line but a failed write is wrong.
                EXPECT_TRUE(c.opened && line.find(c.opened) != std::string::npos) << line;
            }
        }
        EXPECT_EQ(openLines, c.opened ? 1 : 0);
        // A key that never failed reads as 0 here, so this catches a missing line as well as a
        // repeated one.
        EXPECT_EQ(failedKeys["DestroiedObject"], 1) << "written at the start and per plank";
        EXPECT_EQ(failedKeys["LevelNumber"], 1);
        for (const auto& [key, lines] : failedKeys)
            EXPECT_EQ(lines, 1) << key;
    }
}
