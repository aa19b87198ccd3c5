#pragma once

#include "content/level/LevelFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The index of a level folder: its level files in play order, each with the hash of the bytes
// that were checked when the index was made. Start-up reads it instead of every level.
namespace content {

inline constexpr const char* kLevelIndexFile = "levels.index";

struct LevelIndexEntry {
    std::string file;       ///< its name in the folder
    std::uint64_t hash = 0; ///< of its bytes, as they were checked
    bool operator==(const LevelIndexEntry&) const = default;
};

/// FNV-1a of 64 bits: a changed file shows, and nothing here needs more.
std::uint64_t levelContentHash(std::string_view bytes);

/// One header line, then a line "<16 hex digits> <file>" a level, in play order.
std::string formatLevelIndex(const std::vector<LevelIndexEntry>& entries);
/// Nothing when the text is not a whole index of this format.
std::optional<std::vector<LevelIndexEntry>> parseLevelIndex(std::string_view text);

struct IndexedLevels {
    LevelSet set;                         ///< as loadLevelDirectory gives it
    std::vector<LevelIndexEntry> entries; ///< empty when the set has a fault
};
/// Reads and checks every level file of the folder as the loader does, and makes its index:
/// only a folder without a fault gets one.
IndexedLevels indexLevelDirectory(const std::filesystem::path& dir);

/// Writes the folder's index file whole or not at all; what went wrong, empty when it was
/// written.
std::string writeLevelIndex(const std::filesystem::path& dir,
                            const std::vector<LevelIndexEntry>& entries);

/// The folder's index file as it stands, when it is one.
std::optional<std::vector<LevelIndexEntry>> readLevelIndex(const std::filesystem::path& dir);

} // namespace content
