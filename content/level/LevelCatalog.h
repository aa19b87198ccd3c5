#pragma once

#include "content/level/LevelFile.h"
#include "content/level/LevelIndex.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The levels a level scene plays: how many there are, and each one's description when it is
// reached, read from its file then (or kept in memory, for tools and tests).
namespace content {

class LevelCatalog {
public:
    /// Levels already read and checked.
    explicit LevelCatalog(std::vector<LevelDesc> levels);
    /// The files an index names, in its order; each is read when asked for.
    LevelCatalog(std::filesystem::path dir, std::vector<LevelIndexEntry> entries);

    size_t size() const;

    struct Loaded {
        LevelParse parse;
        bool changed = false; ///< the file's bytes are not those the index was made from
    };
    /// The level at `index` (0-based), checked as any level file is.
    Loaded load(size_t index) const;

private:
    std::vector<LevelDesc> m_levels;
    std::filesystem::path m_dir;
    std::vector<LevelIndexEntry> m_entries;
};

struct OpenedLevels {
    std::shared_ptr<const LevelCatalog> catalog; ///< none when the folder has a fault
    std::vector<LevelError> errors;
    bool checkedEveryFile = false; ///< no index named the folder's files: each was read
    std::string indexProblem;      ///< why the index made then could not be written
};

/// The levels of a folder as the game starts on them. The folder's names are listed (no file
/// opened) and held to the numbering rule; when its index names those files, in that order,
/// nothing more is read. Otherwise every file is read and checked, as the loader does, and a
/// folder without a fault gets its index written for the next start.
OpenedLevels openLevelDirectory(const std::filesystem::path& dir);

} // namespace content
