// The checker as CI runs it: a folder with one planted broken level, and what it prints.
#include "content/level/LevelFile.h"
#include "tests/engine/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// What one run of the checker leaves behind. A status of -1 means no exit code was had: the pipe
// did not open, or the process did not end by exiting. Real exit codes run from 0 to 255, so a
// test expecting 0 or 1 fails then too.
struct CheckerRun {
    int status = -1;
    std::string output;
};

// The command goes through the shell. The flags stay unquoted so that "--no-replay --jobs 2"
// splits into three arguments, while the quoted folder stays one. The pipe carries standard output
// only, hence 2>&1 to catch what goes to standard error as well.
CheckerRun runChecker(const fs::path& dir, const std::string& flags) {
    std::string command =
        std::string(TARVELO_LEVELCHECK) + " " + flags + " '" + dir.string() + "' 2>&1";
    CheckerRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    // Reads until the checker closes its end, so a long report cannot fill the pipe and stall it.
    // The buffer is not null-terminated, so each append takes exactly n bytes.
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.output.append(buffer.data(), n);
    // pclose waits for the process and gives a wait status, not the exit code: on Linux an exit
    // with 1 arrives as 256 until WEXITSTATUS unpacks it.
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The shipped tutorials as levels 1 and 2, and the planted file as level 3.
void plant(const fs::path& dir, const std::string& level3) {
    // copy_file throws when the target exists, so each folder can be planted only once.
    for (const char* f : {"level_01.json", "level_02.json"})
        fs::copy_file(content::defaultLevelDirectory() / f, dir / f);
    // The temporary stream closes at the end of this statement, so the file is whole before the
    // checker starts.
    std::ofstream(dir / "level_03.json") << level3;
}

struct Planted {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* body;  // the level's holes, screws and planks
    const char* fault; // the line the checker must print
};

// Left open after the comma: the body follows and the test adds the last brace. The piece count is
// fixed at 1, which the "pieces" case contradicts with two planks.
constexpr const char* kHead =
    R"({"format": 1, "levelinfo": {"WoondenPieces": 1, "RewardTime": 60},)";

class LevelcheckFaults : public ::testing::TestWithParam<Planted> {};

TEST_P(LevelcheckFaults, NamesTheFileTheLevelAndTheFault) {
    const Planted& p = GetParam();
    enginetest::TempDir dir;
    plant(dir.path(), std::string(kHead) + p.body + "}");
    CheckerRun run = runChecker(dir.path(), "--no-replay --jobs 2");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string("FAULT level_03.json: level 3: ") + p.fault),
              std::string::npos)
        << run.output;
}

// Each body breaks one thing: "dangling" puts its second screw, index 1, in an undeclared hole;
// "unwinnable" fills both holes, so the first screw lifted has nowhere to go; "free" has its only
// screw in c, outside the plank's openings a and b.
INSTANTIATE_TEST_SUITE_P(
    PlantedLevels, LevelcheckFaults,
    ::testing::Values(Planted{"dangling", R"(
          "holes": [{"id": "a", "position": [-1.5, 0]}, {"id": "b", "position": [1.5, 0]},
                    {"id": "c", "position": [0, 4]}],
          "screws": [{"id": "sa", "hole": "a"}, {"id": "sb", "hole": "nowhere"}],
          "planks": [{"id": "p", "outline": {"size": [4, 0.9]}, "openings": ["a", "b"],
                      "position": [0, 0]}])",
                              "screws[1].hole: no hole \"nowhere\""},
                      Planted{"unwinnable", R"(
          "holes": [{"id": "a", "position": [-1.5, 0]}, {"id": "b", "position": [1.5, 0]}],
          "screws": [{"id": "sa", "hole": "a"}, {"id": "sb", "hole": "b"}],
          "planks": [{"id": "p", "outline": {"size": [4, 0.9]}, "openings": ["a", "b"],
                      "position": [0, 0]}])",
                              "cannot be won without tools"},
                      Planted{"free", R"(
          "holes": [{"id": "a", "position": [-1.5, 0]}, {"id": "b", "position": [1.5, 0]},
                    {"id": "c", "position": [0, 4]}, {"id": "d", "position": [3, 4]}],
          "screws": [{"id": "sc", "hole": "c"}],
          "planks": [{"id": "p", "outline": {"size": [4, 0.9]}, "openings": ["a", "b"],
                      "position": [0, 0]}])",
                              "planks[0]: \"p\" starts free: no screw sits in any of its openings"},
                      Planted{"pieces", R"(
          "holes": [{"id": "a", "position": [-1.5, 0]}, {"id": "b", "position": [1.5, 0]},
                    {"id": "c", "position": [0, 4]}, {"id": "d", "position": [-3, 4]},
                    {"id": "e", "position": [-3, 2]}],
          "screws": [{"id": "sa", "hole": "a"}, {"id": "sb", "hole": "b"},
                     {"id": "sd", "hole": "d"}, {"id": "se", "hole": "e"}],
          "planks": [{"id": "p", "outline": {"size": [4, 0.9]}, "openings": ["a", "b"],
                      "position": [0, 0]},
                     {"id": "q", "outline": {"size": [0.9, 3]}, "openings": ["d", "e"],
                      "position": [-3, 3], "depth": 1}])",
                              "levelinfo.WoondenPieces: is 1 but the level has 2 planks"}),
    [](const auto& info) { return std::string(info.param.name); });

// A third level whose bar hides wholly behind a twin on the same screws: the design rules
// count it as a figure, and fail it once they are held as faults.
TEST(LevelcheckFolder, TheDesignRulesFailAFolderOnlyWhenHeldAsFaults) {
    enginetest::TempDir dir;
    // Writes its own head because two planks need a count of 2. The spare hole keeps the level
    // winnable, so the first run can exit with 0.
    plant(dir.path(), std::string(R"({"format": 1, "levelinfo": {"WoondenPieces": 2,
        "RewardTime": 60}, "holes": [{"id": "a", "position": [-2, 0]},
        {"id": "b", "position": [2, 0]}, {"id": "free", "position": [0, 4]}],
        "screws": [{"id": "sa", "hole": "a"}, {"id": "sb", "hole": "b"}],
        "planks": [{"id": "bar", "outline": {"size": [5, 0.9]}, "openings": ["a", "b"],
                    "position": [0, 0], "colour": "#6fa8c9"},
                   {"id": "twin", "outline": {"size": [5, 0.9]}, "openings": ["a", "b"],
                    "position": [0, 0], "depth": 1, "colour": "#d9a066"}]})"));
    // Both runs must print this same text; only what stands before it differs.
    const std::string hidden =
        "level_03.json: level 3: planks[0].position: \"bar\" shows 1 % of itself at the start";
    CheckerRun figures = runChecker(dir.path(), "--no-replay --jobs 2");
    EXPECT_EQ(figures.status, 0) << figures.output;
    // The match spans the line break, so the hidden bar must come directly under a heading that
    // counts one level.
    EXPECT_NE(
        figures.output.find("design: readable: 1 levels (figures: fail nothing)\n  " + hidden),
        std::string::npos)
        << figures.output;
    CheckerRun faults = runChecker(dir.path(), "--no-replay --jobs 2 --design-faults");
    EXPECT_EQ(faults.status, 1);
    EXPECT_NE(faults.output.find("FAULT " + hidden), std::string::npos) << faults.output;
}

// An empty folder must fail, or a wrong path would pass with nothing checked.
TEST(LevelcheckFolder, WithoutLevelsFails) {
    enginetest::TempDir dir;
    CheckerRun run = runChecker(dir.path(), "--no-replay");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("no level_*.json files"), std::string::npos) << run.output;
}

} // namespace
