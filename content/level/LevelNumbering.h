#pragma once

#include "content/level/LevelFile.h"

#include <filesystem>
#include <vector>

namespace content {

struct NumberedLevelFile {
    std::filesystem::path path;
    int number = 0; ///< the number in its name: level_07.json is level 7
};

/// The level files of a folder in play order, each with the number its name gives it. The
/// rule: a name is "level_<number>.json" (leading zeros allowed), the numbers run from 1
/// without a gap, one file a number. A file that breaks it is a fault (one for each name
/// without a number or of number 0, one for each file whose number another file has, one
/// for each gap), so no file takes a place the player's stored level points at by chance.
/// Files with a number are returned whatever the faults, so that theirs are found too.
std::vector<NumberedLevelFile> numberLevelFiles(const std::vector<std::filesystem::path>& files,
                                                std::vector<LevelError>& faults);

/// The "level_*.json" names of a folder, numbered as above; nothing is opened. A folder that
/// cannot be read or holds no level file is a fault too.
std::vector<NumberedLevelFile> listLevelFiles(const std::filesystem::path& dir,
                                              std::vector<LevelError>& faults);

} // namespace content
