// Boards shipped twice under another look: a mirror, a shift or a family used again too soon.
#include "content/level/LevelFile.h"
#include "tests/engine/support/TempDir.h"
#include "tools/levelcheck/Sameness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// A bar on two screws, a post beside it, a free hole and a locked one; `sx` mirrors it
// (-1), `dx` and `dy` shift it, `post` moves the post along the bar.
std::string board(float sx, float dx, float dy, float post = 3.5f, const char* family = "frame") {
    // The factor applies before the shift, so with sx -1 and dx -0.5 the hole at 1.5 lands at
    // -2.0. Heights are only shifted, never mirrored.
    auto x = [&](float v) { return std::to_string(sx * v + dx); };
    auto y = [&](float v) { return std::to_string(v + dy); };
    // Holes and planks both take their positions from here, so the openings stay over their holes
    // under a mirror or a shift. The plank sizes need no change, as each outline is given by width
    // and height alone.
    auto at = [&](float px, float py) { return "[" + x(px) + ", " + y(py) + "]"; };
    return std::string(R"({"format": 1, "family": ")") + family + R"(",
  "levelinfo": {"WoondenPieces": 2, "RewardTime": 60},
  "holes": [{"id": "a", "position": )" +
           at(-1.5f, 0) + R"(}, {"id": "b", "position": )" + at(1.5f, 0) +
           R"(},
            {"id": "c", "position": )" +
           at(post, 4) + R"(}, {"id": "d", "position": )" + at(post, 1.5f) +
           R"(},
            {"id": "free", "position": )" +
           at(-3, 4) + R"(}],
  "screws": [{"id": "sa", "hole": "a"}, {"id": "sb", "hole": "b"},
             {"id": "sc", "hole": "c"}, {"id": "sd", "hole": "d"}],
  "planks": [{"id": "bar", "outline": {"size": [4, 0.9]}, "openings": ["a", "b"],
              "position": )" +
           at(0, 0) + R"(},
             {"id": "post", "outline": {"size": [0.9, 3.5]}, "openings": ["c", "d"],
              "position": )" +
           at(post, 2.75f) + R"(, "depth": 1}]})";
}

// The number goes into both the file name and the parsed level, because the fault texts expected
// below quote both. A failed parse is recorded and yields an empty level, so the test runs on
// instead of reading an empty optional.
content::LevelDesc level(const std::string& json, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%02d.json", number);
    auto parsed = content::parseLevel(json, name, number);
    EXPECT_TRUE(parsed.level) << (parsed.errors.empty() ? "" : parsed.errors[0].text());
    return parsed.level ? *parsed.level : content::LevelDesc{};
}

TEST(LevelcheckSameness, AMirrorOrAShiftIsTheSameBoardAndAnotherFigureIsNot) {
    struct Case {
        const char* name;
        std::string other;
        bool nearCopy;
    };
    const std::string base = board(1, 0, 0);
    // Half a unit of shift still counts as the same board, while two units do not. Passing 0 as
    // the post's place moves only the post and its two holes.
    for (const Case& c : {Case{"mirrored", board(-1, 0, 0), true},
                          Case{"shifted half a unit", board(1, 0.5f, -0.5f), true},
                          Case{"mirrored and shifted", board(-1, -0.5f, 0), true},
                          Case{"the post over the middle of the bar", board(1, 0, 0, 0), false},
                          Case{"shifted two units", board(1, 0, 2), false}}) {
        // The base comes first as level 3, so the fault is expected to name level 4 as the copy.
        const levelcheck::RunLikeness run =
            levelcheck::runLikeness({level(base, 3), level(c.other, 4)});
        EXPECT_EQ(run.nearCopies.size(), c.nearCopy ? 1u : 0u)
            << c.name << ": sameness " << run.closest.sameness;
        // The size check above doesn't stop the test, so the guard keeps an empty list from being
        // indexed. Searching back from position 0 matches a prefix only, which leaves the rest of
        // the text free.
        if (c.nearCopy && !run.nearCopies.empty())
            EXPECT_EQ(run.nearCopies[0].text().rfind(
                          "level_04.json: level 4: is a near copy of level_03.json", 0),
                      0u);
    }
}

TEST(LevelcheckSameness, AFamilyWaitsEightLevelsAndHandMadeBoardsAreTheirOwn) {
    // Each family in the list becomes the level at its index plus one, raised 0.01 per index. The
    // builder always writes a family line, so "-" marks the levels whose family is cleared after
    // parsing.
    auto run = [](std::vector<const char*> families) {
        std::vector<content::LevelDesc> levels;
        for (size_t i = 0; i < families.size(); ++i)
            levels.push_back(level(board(1, 0, float(i) * 0.01f, 3.5f, families[i]), int(i) + 1));
        // A hand-made board has no family line.
        for (size_t i = 0; i < families.size(); ++i)
            if (std::string(families[i]) == "-")
                levels[i].family.clear();
        return levelcheck::familyRepeats(levels);
    };
    // "frame" stands at levels 1 and 9, exactly eight apart, which is allowed. The two boards
    // without a family are only seven apart, at 3 and 10, and must not count as a repeat.
    EXPECT_TRUE(run({"frame", "ring", "-", "a", "b", "c", "d", "e", "frame", "-"}).empty());
    const auto repeat = run({"frame", "ring", "a", "b", "c", "d", "frame"});
    ASSERT_EQ(repeat.size(), 1u);
    EXPECT_EQ(repeat[0].text(), "level_07.json: level 7: family: \"frame\" again 6 levels after "
                                "level_01.json (at least 8)");
}

// The checker fails a folder that ships a board again mirrored, and names it.
TEST(LevelcheckSameness, TheCheckerFailsAFolderWithAMirroredCopy) {
    enginetest::TempDir dir;
    for (const char* f : {"level_01.json", "level_02.json"})
        fs::copy_file(content::defaultLevelDirectory() / f, dir.path() / f);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // checker starts.
    std::ofstream(dir.path() / "level_03.json") << board(1, 0, 0, 3.5f, "frame");
    // The mirrored copy carries another family, so the two boards don't also repeat a family.
    std::ofstream(dir.path() / "level_04.json") << board(-1, 0, 0, 3.5f, "ring");
    // The redirect folds the error stream into the output, since the pipe carries standard output
    // alone.
    const std::string command = std::string(TARVELO_LEVELCHECK) + " --no-replay --jobs 2 '" +
                                dir.path().string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string output;
    std::array<char, 4096> buffer{};
    // Reading to the end before closing the pipe lets the checker write all its output without
    // blocking on a full pipe.
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        output.append(buffer.data(), n);
    // The close returns a wait status, not an exit code. A checker ended by a signal becomes -1,
    // so a crash can't pass for the expected exit code 1.
    const int status = ::pclose(pipe);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << output;
    EXPECT_NE(output.find("FAULT level_04.json: level 4: is a near copy of level_03.json: "
                          "sameness 1.00 after a mirror"),
              std::string::npos)
        << output;
}

} // namespace
