/*
 * Exercises opening a level folder through its index, against real files in a temporary directory.
 * A first open checks the files and writes the index; a later open with the same file names trusts
 * it and leaves the reading of a level to load(). When the set of names differs, the whole folder
 * is checked again, and the index is replaced if the folder is sound. The last test takes the
 * index text alone, through formatLevelIndex and parseLevelIndex.
 */
#include "content/level/LevelCatalog.h"
#include "content/level/LevelIndex.h"
#include "tests/engine/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// The smallest level these tests need: one plank held by one screw, with h2 left free.
// WoondenPieces matches the single plank.
constexpr const char* kLevel = R"({"format": 1,
    "levelinfo": {"WoondenPieces": 1, "RewardTime": 30},
    "holes": [{"id": "h1", "position": [-2, 1]}, {"id": "h2", "position": [2, 1]}],
    "screws": [{"id": "s1", "hole": "h1"}],
    "planks": [{"id": "p", "outline": {"size": [5, 1]}, "openings": ["h1"], "position": [0, 1]}]})";

// Gives each test a fresh folder, with helpers to fill it and to read the index back as raw text.
// Members are public because the change functions in the cases below reach them from outside the
// class.
class LevelCatalogFolder : public ::testing::Test {
public:
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    // Gives an empty string when there is no index file, since the stream then yields no
    // characters.
    std::string index() {
        std::ifstream in(dir / content::kLevelIndexFile);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Takes counts up to 9: the zero in the name is fixed, so 10 would give "level_010.json".
    void writeLevels(int count) {
        for (int i = 1; i <= count; ++i)
            write("level_0" + std::to_string(i) + ".json", kLevel);
    }
    enginetest::TempDir dir;
};

// The first start reads every file and leaves the index; the next reads the index alone,
// so a file broken since is found only when its level is asked for, worded as the loader
// words it and marked as changed since the index.
TEST_F(LevelCatalogFolder, IndexedOnceThenEachLevelReadWhenAskedFor) {
    writeLevels(3);
    content::OpenedLevels first = content::openLevelDirectory(dir.path());
    ASSERT_TRUE(first.catalog);
    EXPECT_TRUE(first.checkedEveryFile);
    EXPECT_EQ(first.indexProblem, "");
    EXPECT_EQ(first.catalog->size(), 3u);
    const std::string made = index();
    EXPECT_EQ(content::parseLevelIndex(made)->at(2).file, "level_03.json");

    // Cut off in mid-object but under the same name, so the index still fits the folder's file
    // names.
    write("level_02.json", R"({"format": 1)");
    content::OpenedLevels next = content::openLevelDirectory(dir.path());
    ASSERT_TRUE(next.catalog);
    EXPECT_FALSE(next.checkedEveryFile);
    EXPECT_TRUE(next.errors.empty());
    EXPECT_EQ(next.catalog->size(), 3u);
    // load() takes a place counted from 0, while level numbers count from 1: place 0 is level 1.
    const auto good = next.catalog->load(0);
    ASSERT_TRUE(good.parse.level);
    EXPECT_EQ(good.parse.level->number, 1);
    EXPECT_FALSE(good.changed);
    const auto broken = next.catalog->load(1);
    EXPECT_FALSE(broken.parse.level);
    EXPECT_TRUE(broken.changed);
    ASSERT_FALSE(broken.parse.errors.empty());
    // rfind with position 0 is a prefix test; the parser's own wording may follow.
    EXPECT_EQ(broken.parse.errors[0].text().rfind("level_02.json: level 2: not valid JSON", 0), 0u)
        << broken.parse.errors[0].text();
    EXPECT_EQ(index(), made) << "an open that read the index leaves it alone";
}

// Files that came, went or were renamed since the index are the folder of a build the index
// does not describe: every file is checked again before anything starts, its faults reported
// as they always were, and only a sound folder gets a new index.
TEST_F(LevelCatalogFolder, ANewOrMissingFileMeansEveryFileIsCheckedAgain) {
    // One change made to a folder of three sound, indexed levels, and what the next open must say
    // of it.
    struct Case {
        const char* name;
        std::function<void(LevelCatalogFolder&)> change;
        const char* fault; // nullptr: sound, and indexed anew
        size_t levels;
    };
    const Case cases[] = {
        {"a broken level added",
         [](auto& f) {
             std::string broken = kLevel;
             // The brackets single out the plank's openings: the screw's "h1" has none. The 6 is
             // the length of ["h1"], quotes and brackets included.
             broken.replace(broken.find("[\"h1\"]"), 6, "[\"h9\"]");
             f.write("level_04.json", broken);
         },
         "level_04.json: level 4: planks[0].openings[0]: no hole \"h9\"", 0},
        {"a second file of one number", [](auto& f) { f.write("level_1.json", kLevel); },
         "level_1.json: level 1: another file has this number: level_01.json", 0},
        {"a file gone, leaving a gap",
         [](auto& f) { std::filesystem::remove(f.dir / "level_02.json"); },
         "level_03.json: level 2: missing before it: level numbers run from 1 without a gap", 0},
        {"a sound level added", [](auto& f) { f.write("level_04.json", kLevel); }, nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's levels along with its index, so each case starts from a first
        // open.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(e.path());
        writeLevels(3);
        // This open writes the index that the change then makes out of date.
        ASSERT_TRUE(content::openLevelDirectory(dir.path()).catalog);
        const std::string before = index();
        c.change(*this);
        content::OpenedLevels opened = content::openLevelDirectory(dir.path());
        EXPECT_TRUE(opened.checkedEveryFile);
        if (c.fault) {
            EXPECT_FALSE(opened.catalog);
            ASSERT_EQ(opened.errors.size(), 1u);
            EXPECT_EQ(opened.errors[0].text(), c.fault);
            // A refused folder keeps its old index, which still does not fit the names, so a
            // further open has to check again.
            EXPECT_EQ(index(), before);
        } else {
            ASSERT_TRUE(opened.catalog);
            EXPECT_EQ(opened.catalog->size(), c.levels);
            EXPECT_EQ(content::parseLevelIndex(index())->size(), c.levels);
        }
    }
}

// Round-trips two entries, one with the largest 64-bit hash and one with a three-digit level
// number, then tries damaged texts: nothing at all, cuts at the end, another header number, hashes
// that are not hexadecimal, and a hash without a file name.
TEST(LevelIndexText, ReadsWhatItWritesAndNothingDamaged) {
    const std::vector<content::LevelIndexEntry> entries = {
        {"level_01.json", content::levelContentHash("a")},
        {"level_100.json", 0xffffffffffffffffull}};
    const std::string text = content::formatLevelIndex(entries);
    EXPECT_EQ(content::parseLevelIndex(text), entries);
    EXPECT_NE(content::levelContentHash("a"), content::levelContentHash("b"));
    for (const std::string& damaged : std::vector<std::string>{
             "", text.substr(0, text.size() - 1), text.substr(0, text.size() - 20),
             "tarvelo level index 2\n", "tarvelo level index 1\nxyz level_01.json\n",
             "tarvelo level index 1\n0123456789abcdeg level_01.json\n",
             "tarvelo level index 1\n0123456789abcdef\n"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(content::parseLevelIndex(damaged));
    }
}

} // namespace
