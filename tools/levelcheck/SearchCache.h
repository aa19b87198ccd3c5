#pragma once

#include "tools/levelcheck/Search.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The search's results kept by the content hash of each level file, under the hash of the
// checker's search sources: a run searches only the levels that changed since the file was
// written, and a file written by another checker counts for nothing.
namespace levelcheck {

/// The command that writes the shipped levels' cache anew.
inline constexpr const char* kSearchCacheCommand = "scripts/levelcache.sh";

/// A hash of a level file's bytes (64-bit FNV-1a, in hex).
std::string contentHash(std::string_view bytes);
/// The hash of the sources the search is built from, made at build time.
const char* checkerHash();

class SearchCache final {
public:
    struct Entry {
        std::string hash;
        SearchResult result;
    };
    /// Reads `path`. A missing file gives an empty cache; one that cannot be parsed, or was
    /// written by another checker or with another state budget, an empty cache and a reason.
    static SearchCache load(const std::filesystem::path& path, size_t maxStates,
                            std::string& unusable);
    explicit SearchCache(size_t maxStates) : m_maxStates(maxStates) {}

    /// The result kept for this level file's content, or null.
    const SearchResult* find(const std::string& file, const std::string& hash) const;
    void put(const std::string& file, Entry entry) { m_entries[file] = std::move(entry); }
    /// Level files by name, as written.
    const std::map<std::string, Entry>& entries() const { return m_entries; }
    /// One entry a line, in file-name order, so a change of one level is a change of a line.
    bool save(const std::filesystem::path& path, std::string& error) const;

private:
    size_t m_maxStates;
    std::map<std::string, Entry> m_entries;
};

/// Equal as the cache keeps them (NaN equal to NaN).
bool sameResult(const SearchResult& a, const SearchResult& b);

} // namespace levelcheck
