// I/O errors injected with libfiu under the settings store: every write that fails says so
// and is logged, the writer goes on, and the file holds every write that did not fail.
#include "tests/engine/support/TempDir.h"
#include "tests/hardening/support/Children.h"
#include "tests/hardening/support/FaultProcess.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace fs = std::filesystem;

#if __has_include(<fiu-control.h>)
#include <fiu-control.h>
#include <fiu.h>

namespace {

constexpr const char* kChildDir = "TARVELO_FIU_STORE_DIR";
constexpr int kWrites = 1500;
constexpr int kKeys = 12;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// The writer, run by the test below in a process of its own with libfiu's POSIX wrappers
// preloaded.
void hardentest::storeIoWriter() {
    const char* dir = std::getenv(kChildDir);
    ASSERT_TRUE(dir) << "started without " << kChildDir;
    engine::Log log;
    log.setEcho(false);
    auto store = engine::Store::open(fs::path(dir) / "settings.sqlite", log);
    ASSERT_TRUE(log.lines().empty()) << log.lines()[0].text;

    // Faults start once the file is open: a failed open is another matter (the store then
    // runs in memory), and the point here is the writes.
    fiu_init(0);
    ASSERT_EQ(fiu_enable_random("posix/io/rw/*", 1, nullptr, 0, 0.02f), 0);
    nlohmann::json acked = nlohmann::json::object(), failed = nlohmann::json::object();
    int failures = 0;
    for (int i = 1; i <= kWrites; ++i) {
        const std::string key = "k" + std::to_string(i % kKeys);
        const bool written =
            i % 3 ? store->setInt(key, i) : store->setString(key, std::to_string(i));
        if (i % 200 == 0)
            store->checkpoint();
        if (!written) {
            ++failures;
            failed[key].push_back(i);
        } else {
            acked[key] = i;
            failed.erase(key);
        }
    }
    fiu_disable("posix/io/rw/*");
    // One line when a key starts failing, not one per failed write.
    int lines = 0;
    for (auto& line : log.lines())
        lines += line.text.find("could not write") != std::string::npos;

    std::ofstream(fs::path(dir) / "result.json") << nlohmann::json{
        {"acked", acked},
        {"failedSince", failed},
        {"failures", failures},
        {"lines", lines}}.dump();
}

TEST(StoreIoFaults, FailedWritesAreLoggedAndTheFileKeepsTheRest) {
    if (const std::string missing = hardentest::fiuMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    enginetest::TempDir dir;
    const bool passed =
        hardentest::runChild("StoreIoWriter", {std::string(kChildDir) + "=" + dir.path().string()},
                             true, dir / "writer.txt");
    ASSERT_TRUE(passed) << "the writer crashed or failed:\n" << readFile(dir / "writer.txt");

    auto result = nlohmann::json::parse(readFile(dir / "result.json"));
    const int failures = result["failures"];
    EXPECT_GT(failures, 0) << "no fault was injected";
    EXPECT_GT(result["lines"], 0) << "failed writes were not logged";
    EXPECT_LE(result["lines"], failures);
    EXPECT_LT(failures, kWrites / 2) << "faults at a small rate should leave most writes";

    engine::Log log;
    log.setEcho(false);
    auto store = engine::Store::open(dir / "settings.sqlite", log);
    EXPECT_TRUE(log.lines().empty()) << "the file no longer opens cleanly: " << log.lines()[0].text;
    for (auto& [key, value] : result["acked"].items()) {
        SCOPED_TRACE(key);
        // Each key keeps one type: every third write, and only those, are text.
        const int last = value;
        const int stored = last % 3 ? store->getInt(key) : std::atoi(store->getString(key).c_str());
        // A failed write may still have reached the file; an acknowledged one must have.
        std::set<int> allowed = {last};
        if (result["failedSince"].contains(key))
            for (int v : result["failedSince"][key])
                allowed.insert(v);
        EXPECT_TRUE(allowed.count(stored)) << "stored " << stored << ", acknowledged " << last;
    }
}

#else

void hardentest::storeIoWriter() {
    GTEST_FAIL() << "built without libfiu";
}

TEST(StoreIoFaults, FailedWritesAreLoggedAndTheFileKeepsTheRest) {
    GTEST_SKIP() << "built without libfiu (Debian packages fiu-utils, libfiu-dev)";
}

#endif
