/*
 * Makes, stores and reads back the list of a folder's checked files with a hash for each. Indexing
 * hashes the same bytes the loader has just parsed, so a hash belongs to content that passed. The
 * text form is strict both ways: what formatLevelIndex writes, parseLevelIndex accepts, and a
 * damaged line makes the whole index count as absent.
 */
#include "content/level/LevelIndex.h"

#include "engine/core/AtomicWrite.h"
#include "engine/core/BoundedRead.h"

#include <charconv>
#include <cstdio>

namespace content {

namespace {

constexpr std::string_view kHeader = "tarvelo level index 1";
constexpr int kHashDigits = 16;

} // namespace

std::uint64_t levelContentHash(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    // Bytes are taken as unsigned, so the hash does not depend on whether the platform's char is
    // signed.
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string formatLevelIndex(const std::vector<LevelIndexEntry>& entries) {
    std::string out(kHeader);
    out += "\n";
    for (const LevelIndexEntry& e : entries) {
        char hex[kHashDigits + 1];
        // Zero padding keeps the file name at a fixed column: a hash of 0x2a is written as
        // 000000000000002a.
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(e.hash));
        out += hex;
        out += " " + e.file + "\n";
    }
    return out;
}

std::optional<std::vector<LevelIndexEntry>> parseLevelIndex(std::string_view text) {
    // The newline right after the header keeps a longer version number, such as 12, from passing
    // as 1. The one required at the end lets the loop below drop a line and its newline without
    // running past the text.
    if (!text.starts_with(kHeader) || text.size() == kHeader.size() ||
        text[kHeader.size()] != '\n' || !text.ends_with('\n'))
        return std::nullopt;
    std::vector<LevelIndexEntry> entries;
    text.remove_prefix(kHeader.size() + 1);
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(line.size() + 1);
        LevelIndexEntry e;
        if (line.size() <= kHashDigits + 1 || line[kHashDigits] != ' ')
            return std::nullopt;
        const auto [end, error] =
            std::from_chars(line.data(), line.data() + kHashDigits, e.hash, 16);
        // from_chars stops at the first character that is not a hex digit, so a short hash is
        // caught by where it stopped, not by an error code.
        if (error != std::errc() || end != line.data() + kHashDigits)
            return std::nullopt;
        e.file = line.substr(kHashDigits + 1);
        entries.push_back(std::move(e));
    }
    return entries;
}

IndexedLevels indexLevelDirectory(const std::filesystem::path& dir) {
    IndexedLevels out;
    out.set = loadLevelDirectory(dir, [&](const std::string& file, std::string_view bytes) {
        out.entries.push_back({file, levelContentHash(bytes)});
    });
    // The callback has already added the sound files of a faulty folder.
    if (!out.set.ok())
        out.entries.clear();
    return out;
}

std::string writeLevelIndex(const std::filesystem::path& dir,
                            const std::vector<LevelIndexEntry>& entries) {
    return engine::writeFileAtomically(dir / kLevelIndexFile, formatLevelIndex(entries)).problem;
}

std::optional<std::vector<LevelIndexEntry>> readLevelIndex(const std::filesystem::path& dir) {
    // A line a level of at most a short name: far below this for any run of levels.
    constexpr size_t kMaxIndexBytes = 16u << 20;
    engine::BoundedRead read = engine::readBoundedFile(dir / kLevelIndexFile, kMaxIndexBytes);
    if (!read)
        return std::nullopt;
    return parseLevelIndex(read.bytes);
}

} // namespace content
