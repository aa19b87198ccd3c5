// The checker's own checks on a loaded level: each fault at its field.
#include "tools/levelcheck/LevelChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A valid level 7: a bar on two screws, a post at another depth, a free hole, a key and a
// lock. Each case below changes one thing in it.
const std::string kBase = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 2, "RewardTime": 60},
  "holes": [{"id": "a", "position": [-1.5, 0]}, {"id": "b", "position": [1.5, 0]},
            {"id": "c", "position": [3.5, 4]}, {"id": "d", "position": [3.5, 1.5]},
            {"id": "free", "position": [-3, 4]}, {"id": "shut", "position": [-3, -3], "locked": true}],
  "screws": [{"id": "sa", "hole": "a"}, {"id": "sb", "hole": "b"},
             {"id": "sc", "hole": "c"}, {"id": "sd", "hole": "d"}],
  "planks": [{"id": "bar", "outline": {"size": [4, 0.9]}, "openings": ["a", "b"],
              "position": [0, 0]},
             {"id": "post", "outline": {"size": [0.9, 3.5]}, "openings": ["c", "d"],
              "position": [3.5, 2.75], "depth": 1}],
  "key": {"position": [0, -5]}, "lock": {"position": [1, 5]}})";

// Parses a level and returns the text of each fault the checker finds in it. The level must parse,
// as the checks run on a loaded level; if it does not, the test fails here and the list comes back
// empty. The file name stays level_07.json whatever the number, so a fault for number 1 reads
// "level_07.json: level 1: ...".
std::vector<std::string> faults(const std::string& json, int number = 7) {
    auto parsed = content::parseLevel(json, "level_07.json", number);
    EXPECT_TRUE(parsed.level) << (parsed.errors.empty() ? "" : parsed.errors[0].text());
    std::vector<std::string> out;
    if (parsed.level)
        for (const auto& e : levelcheck::checkLevel(*parsed.level))
            out.push_back(e.text());
    return out;
}

// Replaces the first occurrence only, so the searched text must be long enough to pick out the
// right spot. Text that is not found fails the test and leaves the level as it was; otherwise a
// case could go on testing the unchanged base.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

TEST(LevelcheckChecks, TheBaseLevelPasses) {
    // The streamed front() is evaluated only when the expectation fails, so it never runs on an
    // empty list.
    EXPECT_TRUE(faults(kBase).empty()) << faults(kBase).front();
}

// One edit of the base level and the single fault it must cause. The searched text has to match
// the base exactly, line breaks and indentation included. An empty replacement deletes the text.
struct Change {
    const char* what;
    const char* from;
    const char* to;
    const char* fault;      // the text after "level_07.json: level 7: "
    const char* from2 = ""; // a second change, where one is not enough
    const char* to2 = "";
};

class LevelcheckCheck : public ::testing::TestWithParam<Change> {};

// Applies the edit, then the second one to the already edited text, and wants exactly one fault. A
// new case must therefore break one rule only: a bar made longer, say, must not also cover a
// screw.
TEST_P(LevelcheckCheck, NamesTheFieldAndTheFault) {
    const Change& c = GetParam();
    std::string json = replaced(kBase, c.from, c.to);
    if (*c.from2)
        json = replaced(json, c.from2, c.to2);
    std::vector<std::string> found = faults(json);
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? "no fault" : found[0] + " ...");
    EXPECT_EQ(found[0], std::string("level_07.json: level 7: ") + c.fault);
}

// Positions are centres, so the edits follow from half sizes. In "samedepth" the bar grows to x
// -3.7 to 3.7 and y -0.45 to 0.45, while the post spans x 3.05 to 3.95 and y -0.1 to 4.5 at depth
// 0: they cross near (3.4, 0.2), yet the post still holds its openings at y 4 and 1.5. In "floor"
// the post reaches from y 4.7 down to -11.3. In "keyOnPlank" the key's centre lies 0.05 below the
// bar's lower edge, so its own size makes it touch. The last field names the test, so it must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Faults, LevelcheckCheck,
    ::testing::Values(
        Change{"pieces", R"("WoondenPieces": 2)", R"("WoondenPieces": 1)",
               "levelinfo.WoondenPieces: is 1 but the level has 2 planks: every plank must "
               "break to win"},
        Change{"offBoard", R"([-3, 4]}, {"id": "shut")", R"([-4.9, 4]}, {"id": "shut")",
               "holes[4].position: (-4.9, 4) lies off the board"},
        Change{"holesTouch", R"({"id": "free", "position": [-3, 4]})",
               R"({"id": "free", "position": [-1.5, 0.5]})",
               "holes[4].position: overlaps hole \"a\""},
        Change{"free", R"({"id": "sa", "hole": "a"}, {"id": "sb", "hole": "b"},)", "",
               "planks[0]: \"bar\" starts free: no screw sits in any of its openings"},
        Change{"samedepth", R"("size": [4, 0.9]})", R"("size": [7.4, 0.9]})",
               "planks[1].position: \"post\" starts overlapping \"bar\" at the same depth",
               R"({"size": [0.9, 3.5]}, "openings": ["c", "d"],
              "position": [3.5, 2.75], "depth": 1})",
               R"({"size": [0.9, 4.6]}, "openings": ["c", "d"],
              "position": [3.5, 2.2], "depth": 0})"},
        Change{"floor", R"({"size": [0.9, 3.5]}, "openings": ["c", "d"],
              "position": [3.5, 2.75])",
               R"({"size": [0.9, 16]}, "openings": ["c", "d"],
              "position": [3.5, -3.3])",
               "planks[1].position: \"post\" starts overlapping the floor"},
        Change{"keyOnPlank", R"("key": {"position": [0, -5]})", R"("key": {"position": [0, -0.5]})",
               "key.position: the key starts touching plank \"bar\": it would fly to the lock at "
               "once"},
        Change{"screwThrough", R"({"id": "free", "position": [-3, 4]})",
               R"({"id": "free", "position": [0, 0]})",
               "screws[3].hole: hole \"free\" lies under plank \"bar\", which has no opening "
               "there",
               R"({"id": "sd", "hole": "d"})", R"({"id": "sd", "hole": "free"})"}),
    [](const auto& info) { return std::string(info.param.what); });

// The same base board is judged under other level numbers. Level 25 passing and level 26 failing
// pin the exact number from which fake holes are required.
TEST(LevelcheckChecks, TutorialsComeFirstAndTheDrillFromLevel26) {
    auto atLevel = [](int n) { return faults(kBase, n); };
    ASSERT_EQ(atLevel(1).size(), 1u);
    EXPECT_EQ(atLevel(1)[0], "level_07.json: level 1: levelinfo.Tutorial: must be true: level 1 "
                             "is a tutorial (\"-Lvl_1-\")");
    ASSERT_EQ(atLevel(26).size(), 1u);
    // rfind with position 0 matches only at the start, so the rest of the message is left open.
    EXPECT_EQ(atLevel(26)[0].rfind("level_07.json: level 26: fakeHoles: is missing", 0), 0u);
    EXPECT_TRUE(atLevel(25).empty());
}

// The second level differs from the first only in its reward time, which does not make it another
// board. The third moves the free hole from y 4 to 4.5, which does. The fault falls on the later
// file and names the earlier one.
TEST(LevelcheckChecks, TwoLevelsWithOneBoardAreNamed) {
    auto a = content::parseLevel(kBase, "level_07.json", 7);
    auto b = content::parseLevel(replaced(kBase, R"("RewardTime": 60)", R"("RewardTime": 90)"),
                                 "level_08.json", 8);
    auto c =
        content::parseLevel(replaced(kBase, R"([-3, 4]})", R"([-3, 4.5]})"), "level_09.json", 9);
    auto set = levelcheck::checkLevelSet({*a.level, *b.level, *c.level});
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].text(), "level_08.json: level 8: has the same board as level_07.json");
}

} // namespace
