#pragma once

#include "engine/core/Math.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A level as its file describes it (content/levels/README.md documents the format).
namespace content {

struct PlankDesc {
    std::string id;
    bool polygonOutline = false;
    engine::Vec2 size{2, 0.5f}; // rounded rectangle, width and height
    float cornerRadius = 0.25f;
    std::vector<engine::Vec2> polygon; // local, counter-clockwise, convex
    std::vector<std::string> openings; // ids of the holes the plank has openings over
    float openingRadius = 0.3f;
    engine::Vec2 position;
    float rotation = 0; // degrees about the board's normal
    int depth = 0;      // 0 is the back, nearest the holes
    engine::Color colour{0.78f, 0.57f, 0.33f, 1};
    bool concave = true;
};

struct HoleDesc {
    std::string id;
    engine::Vec2 position;
    bool locked = false;
    float sensor = 0.14f; // side of the square sensing volume
};

struct ScrewDesc {
    std::string id;
    std::string hole;
};

struct KeyDesc {
    engine::Vec2 position;
    engine::Vec2 size{1.0f, 0.5f};
};

struct LockDesc {
    engine::Vec2 position;
};

struct FakeHoleDesc {
    std::string id;
    engine::Vec2 position;
};

struct HintDesc {
    std::string name; // "-Lvl_1-" or "-Lvl_2-"
    std::string a, b;
};

struct LevelDesc {
    std::string file; // file name without folder
    int number = 0;   // 1-based, from the file order
    int WoondenPieces = 0;
    engine::Vec3 ScrewSize{1, 1, 1};
    bool Tutorial = false;
    float RewardTime = 0;
    std::vector<PlankDesc> planks;
    std::vector<HoleDesc> holes;
    std::vector<ScrewDesc> screws;
    std::optional<KeyDesc> key;
    std::optional<LockDesc> lock;
    std::vector<FakeHoleDesc> fakeHoles;
    std::optional<HintDesc> hints;
    std::string family; // the composition a generated board was laid as; empty: hand-made

    const HoleDesc* hole(std::string_view id) const;
};

/// A fault of a level file: where it is and what is wrong.
struct LevelError {
    std::string file;
    std::string level;
    std::string field; // path inside the file, e.g. "planks[1].openings[0]"; empty: whole file
    std::string message;
    /// "level_03.json: level 3: planks[1].openings[0]: no hole "h9"".
    std::string text() const;
};

struct LevelParse {
    std::optional<LevelDesc> level; // set only when the file has no fault
    std::vector<LevelError> errors;
};

/// Parses and checks one level file. Never throws; every fault found is reported.
LevelParse parseLevel(std::string_view json, std::string file, int number);

struct LevelSet {
    std::vector<LevelDesc> levels; // in level order; empty when any file has a fault
    std::vector<LevelError> errors;
    bool ok() const { return errors.empty(); }
};

/// Level file order: by number, so "level_100.json" follows "level_99.json" (a shorter name
/// first, then name order).
bool levelFileBefore(const std::filesystem::path& a, const std::filesystem::path& b);

/// One level file of a folder as the game reads it: its name, the number its name gives it,
/// what parsing it found (a file that cannot be read has that as its one error) and the
/// bytes read (empty when it could not be).
struct LevelFileRead {
    std::string file;
    int number = 0;
    LevelParse parse;
    std::string bytes;
};

struct LevelFolder {
    std::vector<LevelFileRead> files; ///< the numbered files, in play order
    std::vector<LevelError> errors;   ///< the folder's own and the numbering's
};

/// Reads one level file through the bounded reader (at most the limit's bytes, a regular
/// file only) and parses it as level `number`.
LevelFileRead readLevelFile(const std::filesystem::path& path, int number);

/// Reads every "level_*.json" of the folder through the bounded reader, numbered by
/// LevelNumbering.h's rule, each file parsed on its own.
LevelFolder readLevelFolder(const std::filesystem::path& dir);

/// Told of each sound level file as it is read: its name and its bytes.
using LevelFileSeen = std::function<void(const std::string& file, std::string_view bytes)>;

/// Loads every "level_*.json" of the folder, in the order of their numbers (LevelNumbering.h
/// gives the rule). A folder without level files is an error, and so is any fault of any file
/// or of the numbering: a broken level never starts.
LevelSet loadLevelDirectory(const std::filesystem::path& dir, const LevelFileSeen& seen = {});

/// The shipped levels' folder.
std::filesystem::path defaultLevelDirectory();

} // namespace content
