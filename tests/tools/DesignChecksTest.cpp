// The design rules: a board that reads at a glance, and a run that climbs in ramps and brings
// its mechanics in one at a time. Each case breaks one rule and names its fault.
#include "tools/levelcheck/CurveChecks.h"
#include "tools/levelcheck/Readability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using levelcheck::curveFaults;
using levelcheck::readabilityFaults;
using levelcheck::runFaults;

std::vector<std::string> texts(const std::vector<content::LevelError>& errors) {
    std::vector<std::string> out;
    for (const auto& e : errors)
        out.push_back(e.text());
    return out;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

// A wooden bar on two screws and a blue post on two more in front of it, over its top
// edge; a free hole on the bare board.
const std::string kBoard = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 2, "RewardTime": 60},
  "holes": [{"id": "a", "position": [-2, 0]}, {"id": "b", "position": [2, 0]},
            {"id": "c", "position": [1, 1.2]}, {"id": "e", "position": [1, 2.6]},
            {"id": "free", "position": [-3, 4]}],
  "screws": [{"id": "sa", "hole": "a"}, {"id": "sb", "hole": "b"},
             {"id": "sc", "hole": "c"}, {"id": "se", "hole": "e"}],
  "planks": [{"id": "bar", "outline": {"size": [5, 0.9]}, "openings": ["a", "b"],
              "position": [0, 0], "colour": "#d9a066"},
             {"id": "post", "outline": {"size": [0.9, 3]}, "openings": ["c", "e"],
              "position": [1, 1.6], "depth": 1, "colour": "#6fa8c9"}]})";

std::vector<std::string> readability(const std::string& json) {
    auto parsed = content::parseLevel(json, "level_07.json", 7);
    EXPECT_TRUE(parsed.level) << (parsed.errors.empty() ? "" : parsed.errors[0].text());
    return parsed.level ? texts(readabilityFaults(*parsed.level)) : std::vector<std::string>{};
}

TEST(DesignReadable, TheBaseBoardReads) {
    const auto found = readability(kBoard);
    EXPECT_TRUE(found.empty()) << found.front();
}

struct Look {
    const char* name;
    std::vector<std::pair<const char*, const char*>> changes;
    const char* fault; // after "level_07.json: level 7: "
};

class DesignReadableFault : public ::testing::TestWithParam<Look> {};

TEST_P(DesignReadableFault, NamesThePlankAndTheMeasure) {
    const Look& c = GetParam();
    std::string json = kBoard;
    for (const auto& [from, to] : c.changes)
        json = replaced(json, from, to);
    const auto found = readability(json);
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? "no fault" : found[0] + " ...");
    EXPECT_EQ(found[0], std::string("level_07.json: level 7: ") + c.fault);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DesignReadableFault,
    ::testing::Values(
        // A twin on the same screws, in front: of the bar only a rim shows past it.
        Look{"hiddenTwin",
             {{R"("#6fa8c9"})", R"("#6fa8c9"}, {"id": "twin", "outline": {"size": [5, 0.9]},
                 "openings": ["a", "b"], "position": [0, 0], "depth": 2, "colour": "#8fbf6a"})"}},
             "planks[0].position: \"bar\" shows 1 % of itself at the start (at least 50 %)"},
        // The post in the bar's own wood.
        Look{"alike",
             {{R"("colour": "#6fa8c9")", R"("colour": "#d5a06a")"}},
             "planks[1].colour: \"post\" lies over \"bar\" and looks alike: a contrast of delta "
             "E 3.7 (at least 20)"},
        // A brown post with an opening over the free hole, over a blue bar: its rim is the
        // board's brown.
        Look{"openingLikeAHole",
             {{R"("position": [-3, 4])", R"("position": [1, 1.9])"},
              {R"("openings": ["c", "e"])", R"("openings": ["c", "free", "e"])"},
              {R"("colour": "#6fa8c9")", R"("colour": "#c98f6f")"},
              {R"("colour": "#d9a066")", R"("colour": "#6fa8c9")"}},
             "planks[1].colour: an opening of \"post\" over a free hole looks like a free hole "
             "on the board: its rim differs by delta E 4.5 (at least 15)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Levels 1 to n, each scored as given.
std::vector<content::LevelDesc> run(size_t n) {
    std::vector<content::LevelDesc> out(n);
    for (size_t i = 0; i < n; ++i) {
        out[i].number = int(i) + 1;
        out[i].file = "level_" + std::to_string(i + 1) + ".json";
    }
    return out;
}

// Two ramps, each ending in a breather, and a last one ending the run on its top.
const std::vector<double> kCurve = {2, 2.5, 3, 4, 3.5, 4.5, 5, 5.5, 6, 5, 6.5, 7, 8};

TEST(DesignCurve, RampsWithBreathersAndRisingTopsPass) {
    const auto found = texts(curveFaults(run(kCurve.size()), kCurve));
    EXPECT_TRUE(found.empty()) << found.front();
}

struct Bend {
    const char* name;
    std::vector<double> scores;
    const char* fault;
};

class DesignCurveFault : public ::testing::TestWithParam<Bend> {};

TEST_P(DesignCurveFault, NamesTheLevel) {
    const Bend& c = GetParam();
    const auto found = texts(curveFaults(run(c.scores.size()), c.scores));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0], c.fault);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DesignCurveFault,
    ::testing::Values(
        Bend{"jump",
             {2, 2.5, 3, 4.7, 3.5, 4.5, 5, 5.5, 6, 5, 6.5, 7, 8},
             "level_4.json: level 4: scores 4.7, 1.57 times level 3's 3.0 (at most 1.5 times)"},
        Bend{"breatherTooSoon",
             {2, 2.5, 2.2, 2.6, 3, 4, 3.5, 4.5, 5, 5.5, 6, 5, 6.5, 7, 8},
             "level_3.json: level 3: ends a ramp of 3 levels from level 1: a ramp takes 4 to 8 "
             "levels, its breather included"},
        Bend{"noBreather",
             {2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 6, 7, 8, 9},
             "level_11.json: level 11: ends a ramp of 11 levels from level 1: a ramp takes 4 "
             "to 8 levels, its breather included"},
        Bend{"lowerTop",
             {2, 2.5, 3, 4, 3.5, 3.6, 3.7, 3.8, 3.9, 3.6, 4.5, 5, 6},
             "level_9.json: level 9: tops a ramp at 3.9, not above the top of the ramp before "
             "(level 4, 4.0)"},
        Bend{"endsOnABreather",
             {2, 2.5, 3, 4, 3.5, 4.5, 5, 5.5, 6, 5},
             "level_10.json: level 10: the run ends on a breather, not on the top of a ramp"}),
    [](const auto& info) { return std::string(info.param.name); });

// A level with `swinging` planks on one screw each and `fixed` on two, and what else.
content::LevelDesc board(int number, int swinging, int fixed = 1) {
    content::LevelDesc l;
    l.number = number;
    l.file = "level_" + std::to_string(number) + ".json";
    for (int p = 0; p < swinging + fixed; ++p) {
        content::PlankDesc plank;
        plank.id = "p" + std::to_string(p);
        plank.position = {float(p), 0};
        for (int k = 0; k < (p < swinging ? 1 : 2); ++k) {
            const std::string hole = plank.id + "h" + std::to_string(k);
            l.holes.push_back({hole, {float(p), float(k)}});
            l.screws.push_back({"s" + hole, hole});
            plank.openings.push_back(hole);
        }
        l.planks.push_back(plank);
    }
    return l;
}

TEST(DesignRun, MechanicsInOneAtATimePass) {
    std::vector<content::LevelDesc> levels;
    for (int n = 1; n <= 8; ++n)
        levels.push_back(board(n, n < 3 ? 0 : std::min(3, n - 2), n));
    const auto found = texts(runFaults(levels));
    EXPECT_TRUE(found.empty()) << found.front();
}

TEST(DesignRun, NamesAFloodAGapFakeHolesBeforeTheDrillAndABoardTwice) {
    std::vector<content::LevelDesc> levels;
    for (int n = 1; n <= 26; ++n)
        levels.push_back(board(n, 0, n));
    levels[2] = board(3, 1, 3); // swinging planks come alone
    levels[3] = board(4, 5, 4); // then five at once
    levels[5].fakeHoles.push_back({"f", {0, 3}});
    levels[9] = levels[8]; // the board of level 9 again, moved to the right
    levels[9].number = 10;
    levels[9].file = "level_10.json";
    for (auto& h : levels[9].holes)
        h.position.x += 0.5f;
    for (auto& p : levels[9].planks)
        p.position.x += 0.5f;
    const auto found = texts(runFaults(levels));
    const std::vector<std::string> wanted = {
        "level_4.json: level 4: uses swinging planks 5 times where no level before used it "
        "more than 1: a flood, not a lesson",
        "level_26.json: level 26: swinging planks was last used on level 4, 22 levels before: a "
        "mechanic comes back within 10 levels of its first and is never away more than 20",
        "level_26.json: level 26: fake holes was last used on level 6, 20 levels before: a "
        "mechanic comes back within 10 levels of its first and is never away more than 20",
        "level_6.json: level 6: fakeHoles: offers the drill's places before level 26, where the "
        "drill comes",
        "level_10.json: level 10: has the board of level_9.json, turned over or shifted: one "
        "board shipped twice"};
    EXPECT_EQ(found, wanted);
}

} // namespace
