// The search cache: kept results stand in for a search only while the level file and the
// checker are the ones they were found for, and a cache that no longer matches fails the
// strict run with the command that writes it anew.
#include "tests/engine/support/TempDir.h"
#include "tools/levelcheck/Checker.h"
#include "tools/levelcheck/SearchCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string reportText(const levelcheck::CheckReport& report) {
    std::ostringstream out;
    levelcheck::printReport(report, out);
    return out.str();
}

std::string faultsText(const levelcheck::CheckReport& report) {
    std::string out;
    for (const auto& f : report.faults)
        out += f.text() + "\n";
    return out;
}

// The first four shipped levels (the bomb tutorial among them) and a cache beside them.
class LevelcheckCache : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(levels());
        for (const char* f : {"level_01.json", "level_02.json", "level_03.json", "level_04.json"})
            fs::copy_file(content::defaultLevelDirectory() / f, levels() / f);
    }
    fs::path levels() const { return dir / "levels"; }
    fs::path cache() const { return dir / "cache.jsonl"; }

    levelcheck::CheckReport check(bool strict, bool write = false, bool verify = false) const {
        levelcheck::CheckOptions options;
        options.dir = levels();
        options.replay = false;
        options.jobs = 2;
        options.cacheFile = cache();
        options.cacheStrict = strict;
        options.writeCache = write;
        options.verifyCache = verify;
        return levelcheck::checkFolder(options);
    }
    // Writes the cache, searching `searched` levels: those not kept unchanged.
    levelcheck::CheckReport written(int searched = 4) const {
        levelcheck::CheckReport report = check(false, true);
        EXPECT_TRUE(report.ok()) << faultsText(report);
        EXPECT_EQ(report.searched, searched);
        return report;
    }

    enginetest::TempDir dir;
};

TEST_F(LevelcheckCache, KeptResultsStandInForTheSearchWhole) {
    const levelcheck::CheckReport fresh = written();
    const levelcheck::CheckReport kept = check(true);
    ASSERT_TRUE(kept.ok()) << faultsText(kept);
    EXPECT_EQ(kept.searched, 0);
    EXPECT_EQ(kept.kept, 4);
    ASSERT_EQ(kept.levels.size(), fresh.levels.size());
    for (size_t i = 0; i < kept.levels.size(); ++i) {
        SCOPED_TRACE(kept.levels[i].file);
        EXPECT_TRUE(kept.levels[i].fromCache);
        EXPECT_EQ(kept.levels[i].solution.moves, fresh.levels[i].solution.moves);
        EXPECT_EQ(kept.levels[i].moveNames, fresh.levels[i].moveNames);
        EXPECT_EQ(kept.levels[i].bombLines.size(), fresh.levels[i].bombLines.size());
    }
    EXPECT_FALSE(fresh.levels[1].bombLines.empty()) << "level 2 is the bomb tutorial";
    // The table, the figures and the move lists read the same from the cache.
    EXPECT_EQ(reportText(kept), reportText(fresh));
}

TEST_F(LevelcheckCache, AChangedLevelIsSearchedAgainAndTheStrictRunFails) {
    written();
    const fs::path file = levels() / "level_03.json";
    writeText(file, levelcheck::withRewardTime(readText(file), 4321));

    levelcheck::CheckReport loose = check(false);
    EXPECT_TRUE(loose.ok()) << faultsText(loose);
    EXPECT_EQ(loose.searched, 1);
    EXPECT_FALSE(loose.levels[2].fromCache);
    EXPECT_TRUE(loose.levels[3].fromCache);

    levelcheck::CheckReport strict = check(true);
    EXPECT_EQ(strict.searched, 1);
    ASSERT_FALSE(strict.ok());
    const std::string faults = faultsText(strict);
    EXPECT_NE(faults.find("cache.jsonl: all levels: out of date (changed or new, searched "
                          "again: level_03.json): run scripts/levelcache.sh"),
              std::string::npos)
        << faults;

    // Written anew, the cache matches again and keeps the changed level's fresh result.
    written(1);
    levelcheck::CheckReport again = check(true);
    EXPECT_TRUE(again.ok()) << faultsText(again);
    EXPECT_EQ(again.kept, 4);
}

struct Mismatch {
    const char* name;
    void (*spoil)(const fs::path& levels, const fs::path& cache);
    int searched;      // by the strict run after the spoiling
    const char* fault; // in its faults
};

class LevelcheckCacheMismatch : public LevelcheckCache,
                                public ::testing::WithParamInterface<Mismatch> {};

TEST_P(LevelcheckCacheMismatch, FailsTheStrictRunNamingTheCommand) {
    written();
    GetParam().spoil(levels(), cache());
    levelcheck::CheckReport report = check(true);
    EXPECT_EQ(report.searched, GetParam().searched);
    ASSERT_FALSE(report.ok());
    const std::string faults = faultsText(report);
    EXPECT_NE(faults.find(GetParam().fault), std::string::npos) << faults;
    EXPECT_NE(faults.find("run scripts/levelcache.sh"), std::string::npos) << faults;
}

// The first line of a cache file names the checker that wrote it.
void otherChecker(const fs::path&, const fs::path& cache) {
    std::string text = readText(cache);
    const size_t at = text.find(levelcheck::checkerHash());
    ASSERT_NE(at, std::string::npos);
    text[at] = text[at] == '0' ? '1' : '0';
    writeText(cache, text);
}

void levelGone(const fs::path& levels, const fs::path&) {
    fs::remove(levels / "level_04.json");
}

// Two branches' caches merged line by line: each kept its own result for a level.
void keptTwice(const fs::path&, const fs::path& cache) {
    std::string text = readText(cache);
    const size_t first = text.find("{\"file\":\"level_02.json\"");
    ASSERT_NE(first, std::string::npos);
    writeText(cache, text + text.substr(first, text.find('\n', first) + 1 - first));
}

void notJson(const fs::path&, const fs::path& cache) {
    writeText(cache, readText(cache) + "{\"file\": \n");
}

INSTANTIATE_TEST_SUITE_P(
    Spoiled, LevelcheckCacheMismatch,
    ::testing::Values(Mismatch{"OtherChecker", otherChecker, 4, "written by another checker"},
                      Mismatch{"LevelGone", levelGone, 0,
                               "kept but no longer searched: level_04.json"},
                      Mismatch{"KeptTwice", keptTwice, 4, "keeps level_02.json twice"},
                      Mismatch{"NotJson", notJson, 4, "cannot be read"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelcheckCache, AVerifyingRunSearchesAfreshAndCatchesAKeptResultThatLies) {
    written();
    // Level 1's shortest win, as kept, with its two moves swapped.
    std::string text = readText(cache());
    const std::string moves = "\"moves\":[[0,2],[1,-1]]";
    const size_t at = text.find(moves);
    ASSERT_NE(at, std::string::npos) << "level 1's moves as kept";
    text.replace(at, moves.size(), "\"moves\":[[1,-1],[0,2]]");
    writeText(cache(), text);

    levelcheck::CheckReport verified = check(true, false, true);
    EXPECT_EQ(verified.searched, 4);
    ASSERT_FALSE(verified.ok());
    EXPECT_NE(faultsText(verified).find("level_01.json: level 1: the search finds otherwise "
                                        "than cache.jsonl keeps for this file"),
              std::string::npos)
        << faultsText(verified);
    EXPECT_EQ(verified.faults.size(), 1u) << faultsText(verified);
}

} // namespace
