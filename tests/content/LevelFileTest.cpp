/*
 * Pins down what the level parser and the folder loader accept, and the exact place and wording of
 * what they refuse. Most parser tests take the sound document from goodLevel(), damage one thing,
 * and look for a fault at the matching field; others push values to or past the limits, or damage
 * the raw text. The folder tests write files to a temporary directory and check order, numbering
 * and the rule that one fault empties the whole set. A last test loads the shipped levels
 * themselves.
 */
#include "content/level/LevelFile.h"
#include "tests/engine/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace {

using Json = nlohmann::json;

// The sound base the edits start from, built anew on each call so a case can change it freely.
// Some fields are left out on purpose, such as p2's depth, the sensor of h1 and h2, and the key's
// size, so that the defaults can be checked. It has a locked hole, a key, a lock and hints
// together, because removing some of these is a fault in itself.
Json goodLevel() {
    return Json::parse(R"({
      "format": 1,
      "levelinfo": {"WoondenPieces": 2, "ScrewSize": [1.1, 1.1, 1.1], "Tutorial": true,
                    "RewardTime": 45},
      "hints": {"name": "-Lvl_1-", "A": "lift", "B": "move"},
      "holes": [{"id": "h1", "position": [-2, 1]}, {"id": "h2", "position": [2, 1]},
                {"id": "h3", "position": [0, -3], "locked": true, "sensor": 0.2}],
      "screws": [{"id": "s1", "hole": "h1"}, {"id": "s2", "hole": "h2"}],
      "planks": [
        {"id": "p1", "outline": {"size": [5, 1], "cornerRadius": 0.3}, "openings": ["h1", "h2"],
         "position": [0, 1], "rotation": 0, "depth": 1, "colour": "#ff8000"},
        {"id": "p2", "outline": {"polygon": [[-1, -0.5], [1, -0.5], [0, 0.8]]},
         "position": [0, 4], "collider": "concave"}],
      "key": {"position": [0, -5]},
      "lock": {"position": [3, 5]},
      "fakeHoles": [{"id": "f1", "position": [1, 6]}]
    })");
}

// The level number is passed beside the text, since the document holds none; it turns up again in
// the faults and in LevelDesc::number.
content::LevelParse parse(const Json& doc) {
    return content::parseLevel(doc.dump(), "level_03.json", 3);
}

TEST(LevelFile, ReadsEveryFieldWithDefaults) {
    auto parsed = parse(goodLevel());
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].text();
    const content::LevelDesc& l = *parsed.level;
    EXPECT_EQ(l.number, 3);
    EXPECT_EQ(l.WoondenPieces, 2);
    EXPECT_EQ(l.ScrewSize, (engine::Vec3{1.1f, 1.1f, 1.1f}));
    EXPECT_TRUE(l.Tutorial);
    EXPECT_EQ(l.RewardTime, 45.f);
    ASSERT_EQ(l.planks.size(), 2u);
    EXPECT_EQ(l.planks[0].openings, (std::vector<std::string>{"h1", "h2"}));
    EXPECT_EQ(l.planks[0].depth, 1);
    // The green part of "#ff8000" is hex 80, which is 128 of 255, about 0.502.
    EXPECT_NEAR(l.planks[0].colour.g, 128 / 255.f, 1e-6);
    EXPECT_TRUE(l.planks[1].polygonOutline);
    // No openingRadius is given in the document, so this is the default, as are the depth of 0,
    // the sensor of 0.14 and the key size below.
    EXPECT_EQ(l.planks[1].openingRadius, 0.3f);
    EXPECT_EQ(l.planks[1].depth, 0);
    EXPECT_TRUE(l.holes[2].locked);
    EXPECT_EQ(l.holes[2].sensor, 0.2f);
    EXPECT_EQ(l.holes[0].sensor, 0.14f);
    EXPECT_EQ(l.screws[1].hole, "h2");
    ASSERT_TRUE(l.key && l.lock && l.hints);
    EXPECT_EQ(l.key->size, (engine::Vec2{1.0f, 0.5f}));
    EXPECT_EQ(l.hints->name, "-Lvl_1-");
    EXPECT_EQ(l.fakeHoles[0].id, "f1");
}

// Each fault is reported at its field, and the level is refused.
TEST(LevelFile, ReportsEachFaultAtItsField) {
    // One edit to the sound level and the fault it must raise. The field has to match exactly, the
    // message just in part.
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        const char* field;
        const char* message; // part of it
    };
    std::vector<Case> cases = {
        {"top level not an object", [](Json& j) { j = Json::array(); }, "", "must be an object"},
        {"other format", [](Json& j) { j["format"] = 2; }, "format", "must be 1"},
        {"misspelt key", [](Json& j) { j["levelinfo"]["WoodenPieces"] = 2; },
         "levelinfo.WoodenPieces", "unknown field"},
        {"plank count missing", [](Json& j) { j["levelinfo"].erase("WoondenPieces"); },
         "levelinfo.WoondenPieces", "is missing"},
        {"plank count zero", [](Json& j) { j["levelinfo"]["WoondenPieces"] = 0; },
         "levelinfo.WoondenPieces", "at least 1"},
        {"plank count fractional", [](Json& j) { j["levelinfo"]["WoondenPieces"] = 1.5; },
         "levelinfo.WoondenPieces", "whole number"},
        {"more planks to break than there are",
         [](Json& j) { j["levelinfo"]["WoondenPieces"] = 3; }, "levelinfo.WoondenPieces",
         "cannot be won"},
        {"no time", [](Json& j) { j["levelinfo"]["RewardTime"] = 0; }, "levelinfo.RewardTime",
         "above 0"},
        {"position not a pair", [](Json& j) { j["holes"][1]["position"] = "left"; },
         "holes[1].position", "[x, y]"},
        {"screw in a hole that is not there", [](Json& j) { j["screws"][0]["hole"] = "h9"; },
         "screws[0].hole", "no hole \"h9\""},
        {"two screws in one hole", [](Json& j) { j["screws"][1]["hole"] = "h1"; }, "screws[1].hole",
         "already holds screw \"s1\""},
        {"opening over a hole that is not there",
         [](Json& j) { j["planks"][0]["openings"][1] = "nowhere"; }, "planks[0].openings[1]",
         "no hole \"nowhere\""},
        {"opening off the plank",
         [](Json& j) {
             // Moves the plank up by 2 while its holes stay. It now covers y from 2.5 to 3.5, and
             // h1 at y = 1 lies outside.
             j["planks"][0]["position"] = {0, 3};
         },
         "planks[0].openings[0]", "does not fit"},
        {"id used twice", [](Json& j) { j["screws"][1]["id"] = "p1"; }, "screws[1].id",
         "already used by planks[0]"},
        {"id with a space", [](Json& j) { j["holes"][0]["id"] = "hole one"; }, "holes[0].id",
         "letters, digits"},
        {"depth past the front", [](Json& j) { j["planks"][0]["depth"] = 4; }, "planks[0].depth",
         "from 0 to 3"},
        {"clockwise polygon",
         [](Json& j) {
             // The same triangle as in goodLevel(), listed from the top to the lower right and
             // then the lower left, which runs clockwise.
             j["planks"][1]["outline"]["polygon"] = {{0, 0.8}, {1, -0.5}, {-1, -0.5}};
         },
         "planks[1].outline.polygon", "counter-clockwise"},
        {"plain plank with openings", [](Json& j) { j["planks"][0]["collider"] = "plain"; },
         "planks[0].collider", "solid box"},
        {"bad colour", [](Json& j) { j["planks"][0]["colour"] = "orange"; }, "planks[0].colour",
         "#rrggbb"},
        {"locked hole without a key",
         [](Json& j) {
             // Both go, because a key without its lock is a different fault with a case of its
             // own. Hole h3 stays locked and can no longer be opened.
             j.erase("key");
             j.erase("lock");
         },
         "key", "locked holes"},
        {"key without lock", [](Json& j) { j.erase("lock"); }, "lock", "a key needs a lock"},
        {"tutorial without hints", [](Json& j) { j.erase("hints"); }, "hints", "Tutorial level"},
        {"opening too small for a screw", [](Json& j) { j["planks"][0]["openingRadius"] = 0.1; },
         "planks[0].openingRadius", "from"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json doc = goodLevel();
        c.edit(doc);
        auto parsed = parse(doc);
        EXPECT_FALSE(parsed.level);
        ASSERT_FALSE(parsed.errors.empty());
        bool found = false;
        // One edit may cause several faults, so any of them may be the expected one.
        for (auto& e : parsed.errors)
            found |= e.field == c.field && e.message.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << "first fault: " << parsed.errors[0].text();
    }
}

// Numbers are checked as the floats they become and against the board; lists against what
// the game and the checker take. Past these a level crashed the rasteriser or hung Bullet.
TEST(LevelFile, RefusesWhatTheGameCannotRun) {
    // Replaces a list with n items made by the callback. The old list is gone before the first
    // call, so an item modelled on an old one needs a copy taken beforehand.
    auto many = [](Json& j, const char* list, int n, const std::function<Json(int)>& item) {
        j[list] = Json::array();
        for (int i = 0; i < n; ++i)
            j[list].push_back(item(i));
    };
    // Serves the screw and fake-hole cases too. For 65 screws these items lack a "hole" field, but
    // the list is refused for its length, so their content does not matter.
    auto hole = [](int i) { return Json{{"id", "h" + std::to_string(i)}, {"position", {0, 0}}}; };
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        const char* field;
        const char* message; // part of it
    };
    const Case cases[] = {
        {"plank size past the float range",
         [](Json& j) {
             // 1e39 is an ordinary double but above the largest float, about 3.4e38, so it would
             // turn infinite when narrowed.
             j["planks"][0]["outline"]["size"] = {1e39, 1};
         },
         "planks[0].outline.size", "beyond the range of a float"},
        {"time past the float range", [](Json& j) { j["levelinfo"]["RewardTime"] = -1e39; },
         "levelinfo.RewardTime", "beyond the range of a float"},
        {"time the timer cannot show", [](Json& j) { j["levelinfo"]["RewardTime"] = 6000; },
         "levelinfo.RewardTime", "at most 5999"},
        {"screws scaled past the board",
         [](Json& j) {
             j["levelinfo"]["ScrewSize"] = {1, 50, 1};
         },
         "levelinfo.ScrewSize", "at most 4"},
        {"plank longer than the board",
         [](Json& j) {
             // Half a unit past the limit; the next test loads a plank of exactly 17.
             j["planks"][0]["outline"]["size"] = {17.5, 1};
         },
         "planks[0].outline.size", "at most 17"},
        {"polygon point far out",
         [](Json& j) {
             j["planks"][1]["outline"]["polygon"][2] = {0, 1000};
         },
         "planks[1].outline.polygon[2]", "within 17"},
        {"hole far off the board",
         [](Json& j) {
             // Just past the edge: the next test places a plank at x = 10 and it loads.
             j["holes"][2]["position"] = {10.5, 0};
         },
         "holes[2].position", "lies beyond the board"},
        {"lock below the floor",
         [](Json& j) {
             j["lock"]["position"] = {0, -11.5};
         },
         "lock.position", "lies beyond the board"},
        {"key as big as a wall",
         [](Json& j) {
             j["key"]["size"] = {100, 1};
         },
         "key.size", "at most 17"},
        {"plank turned endlessly", [](Json& j) { j["planks"][0]["rotation"] = 1e30; },
         "planks[0].rotation", "from -360 to 360"},
        {"10,000 planks",
         [&](Json& j) {
             // Copied before many() empties the list. This plank has no openings, so the copies
             // differ in nothing but the id, which must be unique.
             Json plank = j["planks"][1];
             many(j, "planks", 10000, [&](int i) {
                 plank["id"] = "p" + std::to_string(i);
                 return plank;
             });
         },
         "planks", "has 10000 planks; at most 24 are allowed"},
        {"10,000 holes and screws",
         [&](Json& j) {
             // The ids run from h0 to h9999, so the holes named by the screws and by the first
             // plank's openings are still among them.
             many(j, "holes", 10000, hole);
             many(j, "screws", 10000, [](int i) {
                 return Json{{"id", "s" + std::to_string(i)}, {"hole", "h" + std::to_string(i)}};
             });
         },
         "holes", "has 10000 holes; at most 64"},
        {"65 screws", [&](Json& j) { many(j, "screws", 65, hole); }, "screws",
         "has 65 screws; at most 64"},
        {"32 openings on one plank",
         [](Json& j) { j["planks"][0]["openings"] = std::vector<std::string>(32, "h1"); },
         "planks[0].openings", "has 32 openings; at most 31"},
        {"33 polygon points",
         [](Json& j) {
             // Builds an array of 33 equal points. It is no real polygon, but the expected fault
             // is the count.
             j["planks"][1]["outline"]["polygon"] = Json(33, Json{0, 0});
         },
         "planks[1].outline.polygon", "has 33 points; at most 32"},
        {"33 fake holes", [&](Json& j) { many(j, "fakeHoles", 33, hole); }, "fakeHoles",
         "has 33 fakeHoles; at most 32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json doc = goodLevel();
        c.edit(doc);
        auto parsed = parse(doc);
        EXPECT_FALSE(parsed.level);
        ASSERT_FALSE(parsed.errors.empty());
        bool found = false;
        for (auto& e : parsed.errors)
            found |= e.field == c.field && e.message.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << "first fault: " << parsed.errors[0].text();
        // A list over its limit is refused whole: one line, not one per item.
        EXPECT_LT(parsed.errors.size(), 5u) << parsed.errors[0].text();
    }
}

// The limits are inclusive: a level that reaches every one of them loads.
TEST(LevelFile, ALevelAtEveryLimitLoads) {
    // Builds a level with 24 planks, 64 holes, 64 screws and 32 fake holes. The numbers are chosen
    // so that the openings still fit their plank, since a single fault would refuse the level.
    Json doc = {{"format", 1},
                {"levelinfo", {{"WoondenPieces", 24}, {"RewardTime", 5999}}},
                {"holes", Json::array()},
                {"screws", Json::array()},
                {"planks", Json::array()},
                {"fakeHoles", Json::array()}};
    // Lays the holes out in 8 columns 1.1 apart and 8 rows 1.6 apart, centred on the origin, with
    // a screw in each. For n = 10 that is column 2, row 1: x = -1.65, y = -4.0.
    for (int n = 0; n < 64; ++n) {
        const std::string id = std::to_string(n);
        doc["holes"].push_back(
            {{"id", "h" + id}, {"position", {-3.85 + 1.1 * (n % 8), -5.6 + 1.6 * (n / 8)}}});
        doc["screws"].push_back({{"id", "s" + id}, {"hole", "h" + id}});
    }
    // Sized to cover the lower four rows of holes: it reaches from y = -6.3 to -0.1, and those
    // rows lie at -5.6 to -0.8. That leaves 0.7 above and below for the openings.
    Json plate = {{"id", "plate"},
                  {"outline", {{"size", {9.4, 6.2}}}},
                  {"position", {0, -3.2}},
                  {"depth", 3},
                  {"openings", Json::array()}};
    // Stops at h30, because 31 openings is the limit for one plank; h31 in the same row is left
    // out.
    for (int n = 0; n < 31; ++n)
        plate["openings"].push_back("h" + std::to_string(n));
    doc["planks"].push_back(plate);
    // Adds 22 planks, which with the plate and the round one make 24. n % 8 picks the row and n /
    // 8 the depth, so no two of them share both: n = 10 is row 2 at depth 1.
    for (int n = 1; n < 23; ++n)
        doc["planks"].push_back({{"id", "p" + std::to_string(n)},
                                 {"outline", {{"size", {9.2, 1}}}},
                                 {"position", {0, -5.6 + 1.6 * (n % 8)}},
                                 {"depth", n / 8}});
    // 32 points on a circle of radius 0.5, one each 11.25 degrees. The angle grows with k, which
    // gives the counter-clockwise order the parser demands.
    Json round = Json::array();
    for (int k = 0; k < 32; ++k)
        round.push_back({0.5 * std::cos(k * M_PI / 16), 0.5 * std::sin(k * M_PI / 16)});
    doc["planks"].push_back(
        {{"id", "round"}, {"outline", {{"polygon", round}}}, {"position", {10, -11}}});
    // The x values run from -4 to 3.75 in steps of 0.25.
    for (int n = 0; n < 32; ++n)
        doc["fakeHoles"].push_back(
            {{"id", "f" + std::to_string(n)}, {"position", {-4 + 0.25 * n, 7.5}}});
    // A full turn reaches the end of the permitted range and still leaves the plate's openings
    // over their holes.
    doc["planks"][0]["rotation"] = -360;
    // Index 1 is p1, as the plate was pushed first. It has no openings, so its size can change
    // without upsetting a fit.
    doc["planks"][1]["outline"]["size"] = {17, 1};
    doc["levelinfo"]["ScrewSize"] = {4, 4, 4};

    auto parsed = parse(doc);
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0].text();
    EXPECT_EQ(parsed.level->planks.size(), 24u);
    EXPECT_EQ(parsed.level->planks[0].openings.size(), 31u);
    EXPECT_EQ(parsed.level->screws.size(), 64u);
}

TEST(LevelFile, FaultTextNamesFileLevelAndField) {
    Json doc = goodLevel();
    // Hole h9 does not exist, and this breaks nothing else, so exactly one fault is expected.
    doc["screws"][0]["hole"] = "h9";
    auto parsed = parse(doc);
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_EQ(parsed.errors[0].text(), "level_03.json: level 3: screws[0].hole: no hole \"h9\"");

    auto broken = content::parseLevel("{\"format\": 1,\n \"holes\": [", "level_07.json", 7);
    ASSERT_EQ(broken.errors.size(), 1u);
    EXPECT_EQ(broken.errors[0].text().rfind("level_07.json: level 7: not valid JSON", 0), 0u);
    EXPECT_NE(broken.errors[0].message.find("line 2"), std::string::npos)
        << broken.errors[0].message;
}

// The parser keeps the last of two equal keys: the file would not mean what it reads as.
TEST(LevelFile, AKeyGivenTwiceIsAFaultWhereverItStands) {
    // A piece of the dumped text, the same piece with its key repeated, and the field to be named.
    // The edit is made on text because a Json object cannot hold two equal keys.
    struct Case {
        const char* member;
        const char* twice;
        const char* field;
    };
    const Case cases[] = {
        {R"("format":1)", R"("format":1,"format":2)", "format"},
        {R"("WoondenPieces":2)", R"("WoondenPieces":2,"WoondenPieces":1)",
         "levelinfo.WoondenPieces"},
        {R"("id":"h2")", R"("id":"h2","id":"h3")", "holes[1].id"},
        {R"("cornerRadius":0.3)", R"("cornerRadius":0.3,"cornerRadius":0.3)",
         "planks[0].outline.cornerRadius"},
    };
    // dump() writes no spaces, which is why the member strings have none after the colon.
    const std::string good = goodLevel().dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::string text = good;
        // Takes the first match, so a member must be unique or come first: "id":"h2" is found in
        // holes[1], as the screws name that hole under "hole". The cornerRadius case repeats an
        // equal value, which is refused as well.
        const size_t at = text.find(c.member);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.member).size(), c.twice);
        auto parsed = content::parseLevel(text, "level_03.json", 3);
        EXPECT_FALSE(parsed.level);
        ASSERT_EQ(parsed.errors.size(), 1u);
        EXPECT_EQ(parsed.errors[0].text(),
                  std::string("level_03.json: level 3: ") + c.field + ": given twice");
    }
}

// Arbitrary bytes and arbitrary damage to a good file are reported, never thrown.
TEST(LevelFile, DamagedInputIsReportedNotThrown) {
    // A fixed seed gives the same 400 damaged texts on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string good = goodLevel().dump();
    for (int i = 0; i < 400; ++i) {
        std::string text = good;
        // Overwrites 1 to 5 places, depending on i: i = 13 gives 4. A place may be hit twice or
        // receive the character it already had.
        for (int k = 0; k < 1 + i % 5; ++k)
            text[rng() % text.size()] = char(rng() % 128);
        // On each seventh round, starting with the first, the text is also cut. The new length is
        // below the old one and may be 0.
        if (i % 7 == 0)
            text.resize(rng() % text.size());
        content::LevelParse parsed;
        ASSERT_NO_THROW(parsed = content::parseLevel(text, "fuzz.json", 1));
        // Some damage leaves a valid level, so either outcome is accepted, but never both and
        // never neither: a level comes without errors, and no level comes with at least one.
        EXPECT_NE(parsed.level.has_value(), !parsed.errors.empty());
    }
}

// googletest builds a new fixture for each test, so the files of one test are not seen by the
// next.
class LevelFolder : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    enginetest::TempDir dir;
};

TEST_F(LevelFolder, LoadsInNameOrderAndRefusesAnyBrokenFile) {
    Json second = goodLevel();
    // A value unlike that of goodLevel(), to show that the second place really holds the second
    // file. The files are written in reverse order, so the result cannot depend on creation order.
    second["levelinfo"]["RewardTime"] = 99;
    write("level_02.json", second.dump());
    write("level_01.json", goodLevel().dump());
    write("notes.txt", "not a level");
    auto set = content::loadLevelDirectory(dir.path());
    ASSERT_TRUE(set.ok()) << set.errors[0].text();
    ASSERT_EQ(set.levels.size(), 2u);
    EXPECT_EQ(set.levels[0].file, "level_01.json");
    EXPECT_EQ(set.levels[1].number, 2);
    EXPECT_EQ(set.levels[1].RewardTime, 99.f);
    // Past 99 a name grows a digit and still comes after.
    EXPECT_TRUE(content::levelFileBefore("level_99.json", "level_100.json"));
    // A plain string comparison would say the opposite, since "1" sorts before "9".
    EXPECT_FALSE(content::levelFileBefore("level_100.json", "level_99.json"));
    EXPECT_TRUE(content::levelFileBefore("level_100.json", "level_101.json"));

    Json bad = goodLevel();
    bad["planks"][0]["openings"][0] = "gone";
    // The two sound files remain, so the reload shows that one bad file among three empties the
    // whole set.
    write("level_03.json", bad.dump());
    set = content::loadLevelDirectory(dir.path());
    EXPECT_FALSE(set.ok());
    EXPECT_TRUE(set.levels.empty()) << "a broken level never starts, nor do the others";
    ASSERT_EQ(set.errors.size(), 1u);
    EXPECT_EQ(set.errors[0].text(),
              "level_03.json: level 3: planks[0].openings[0]: no hole \"gone\"");
}

// Left out, it would give its number to the next level: a player's stored level would
// start another board. Opening the pipe would wait for a writer that never comes.
TEST_F(LevelFolder, ALevelFileThatIsNoRegularFileIsAFault) {
    write("level_01.json", goodLevel().dump());
    write("level_03.json", goodLevel().dump());
    // The pipe and the folder still occupy numbers 2 and 4. Exactly two faults are expected below,
    // so neither is also counted as a gap.
    ASSERT_EQ(::mkfifo((dir / "level_02.json").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "level_04.json");
    auto set = content::loadLevelDirectory(dir.path());
    EXPECT_TRUE(set.levels.empty());
    ASSERT_EQ(set.errors.size(), 2u);
    EXPECT_EQ(set.errors[0].text(),
              "level_02.json: level 2: cannot be read: it is a named pipe, not a regular file");
    EXPECT_EQ(set.errors[1].text(),
              "level_04.json: level 4: cannot be read: it is a folder, not a regular file");
}

// A file's name is its number, and the numbers are the places the stored level points at:
// a second file of one number, a gap or a stray name would move every later level.
TEST_F(LevelFolder, TheNumbersRunFromOneWithoutAGapOneFileEach) {
    // File names to create, each with a sound level inside, so that any fault comes from the names
    // alone.
    struct Case {
        const char* what;
        std::vector<const char*> files;
        std::vector<std::string> faults; // none: it loads
    };
    const Case cases[] = {
        {"leading zeros or none", {"level_1.json", "level_002.json", "level_03.json"}, {}},
        {"two files of one number",
         {"level_01.json", "level_1.json", "level_02.json"},
         {"level_1.json: level 1: another file has this number: level_01.json"}},
        {"a first file past 1",
         {"level_02.json", "level_03.json"},
         {"level_02.json: level 1: missing before it: level numbers run from 1 without a gap"}},
        {"gaps",
         {"level_01.json", "level_03.json", "level_07.json"},
         {"level_03.json: level 2: missing before it: level numbers run from 1 without a gap",
          "level_07.json: levels 4 to 6: missing before it: level numbers run from 1 without a "
          "gap"}},
        {"number 0",
         {"level_0.json", "level_1.json"},
         {"level_0.json: level 0: level numbers "
          "start at 1"}},
        {"names without a number",
         {"level_01.json", "level_x.json", "level_.json", "level_1b.json"},
         {"level_x.json: no level: a level file is named level_<number>.json",
          "level_.json: no level: a level file is named level_<number>.json",
          "level_1b.json: no level: a level file is named level_<number>.json"}},
        {"a number past the last",
         {"level_01.json", "level_99999999999999999999.json"},
         {"level_99999999999999999999.json: no level: the number is past the last one allowed, "
          "99999"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::TempDir folder;
        for (size_t i = 0; i < c.files.size(); ++i) {
            Json level = goodLevel();
            // Keeps the contents different from file to file, so no two are identical.
            level["levelinfo"]["RewardTime"] = 10 + int(i);
            std::ofstream(folder / c.files[i]) << level.dump();
        }
        auto set = content::loadLevelDirectory(folder.path());
        std::vector<std::string> faults;
        for (const auto& e : set.errors)
            faults.push_back(e.text());
        // Both lists are sorted, so a case checks which faults appear and not the order they come
        // in.
        std::sort(faults.begin(), faults.end());
        std::vector<std::string> expected = c.faults;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(faults, expected);
        // A case without faults must load, with the files in the order listed and numbered from 1:
        // level_002.json becomes level 2.
        if (c.faults.empty()) {
            ASSERT_EQ(set.levels.size(), c.files.size());
            for (size_t i = 0; i < c.files.size(); ++i) {
                EXPECT_EQ(set.levels[i].file, c.files[i]);
                EXPECT_EQ(set.levels[i].number, int(i) + 1);
            }
        } else {
            EXPECT_TRUE(set.levels.empty());
        }
    }
}

// An empty folder and a folder that does not exist are both refused, so a wrong path cannot pass
// for a game without levels.
TEST_F(LevelFolder, AFolderWithoutLevelsIsAFault) {
    EXPECT_FALSE(content::loadLevelDirectory(dir.path()).ok());
    EXPECT_FALSE(content::loadLevelDirectory(dir / "missing").ok());
}

// Runs on the real level files. Each loader fault becomes a failure of its own, so one run lists
// them all.
TEST(ShippedLevels, AllLoadWithTheirTeachingObjects) {
    auto set = content::loadLevelDirectory(content::defaultLevelDirectory());
    for (auto& e : set.errors)
        ADD_FAILURE() << e.text();
    // Stops the test here if levels are lacking, since the checks below index the first two.
    ASSERT_GE(set.levels.size(), 200u);
    for (auto& l : set.levels) {
        SCOPED_TRACE(l.file);
        // Stricter than the parser, which refuses a count above the number of planks: in the
        // shipped levels the two must be equal.
        EXPECT_EQ(l.WoondenPieces, int(l.planks.size()));
    }
    // hints is optional, so it is tested before it is dereferenced.
    ASSERT_TRUE(set.levels[0].hints && set.levels[1].hints);
    EXPECT_EQ(set.levels[0].hints->name, "-Lvl_1-");
    EXPECT_EQ(set.levels[1].hints->name, "-Lvl_2-");
    EXPECT_TRUE(set.levels[0].Tutorial && set.levels[1].Tutorial);
    // Asks whether at least one level satisfies the condition; it does not matter which, so levels
    // can be reordered freely here.
    auto has = [&](auto pred) { return std::any_of(set.levels.begin(), set.levels.end(), pred); };
    EXPECT_TRUE(has([](auto& l) {
        return l.key && l.lock &&
               std::any_of(l.holes.begin(), l.holes.end(), [](auto& h) { return h.locked; });
    }));
    EXPECT_TRUE(has([](auto& l) { return !l.fakeHoles.empty(); }));
}

} // namespace
