#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// What a file is worth across a power loss.
enum class Durability {
    Cache, ///< made again when lost: not synced
    Kept,  ///< the player's own (identifier, reminders): synced with its folder
};

/// The outcome of a write: why it failed, in words to follow the file's name in a log line
/// ("cannot be written: No space left on device"); empty when it succeeded.
struct AtomicWrite {
    std::string problem;
    explicit operator bool() const { return problem.empty(); }
};

/// Every small file the game writes goes through here. The bytes go to "<file>.part" beside
/// it (whatever else stands at that name, a link, a pipe or a folder, is cleared first); every
/// write, the sync (for Kept) and the close are checked, and only then is the side file renamed
/// over `path`. On any failure the side file is removed and `path` is as it was: the old file
/// whole, or no file. A `path` that is not a regular file (a device, a pipe, a folder) is refused
/// and left alone. One process writes a given file at a time (one game per data folder): two
/// writers of the same file would share the side file.
AtomicWrite writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                Durability durability = Durability::Cache);

/// Appends `bytes` (one record, such as a line) to `path`, made when missing: the whole
/// record or nothing, every step checked as above. A record cut short by a full disk is
/// taken back out, so the file never ends in half a record.
AtomicWrite appendToFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace engine
