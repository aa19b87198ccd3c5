/*
 * Serves levels from one of two stores, descriptions held in memory or an index whose files are
 * read on demand, and decides at opening which one a folder gets. An index that names the listed
 * files exactly is taken without reading a level; otherwise the whole folder is checked, and a
 * fault leaves errors but no catalog.
 */
#include "content/level/LevelCatalog.h"

#include "content/level/LevelNumbering.h"

namespace content {

LevelCatalog::LevelCatalog(std::vector<LevelDesc> levels) : m_levels(std::move(levels)) {}

LevelCatalog::LevelCatalog(std::filesystem::path dir, std::vector<LevelIndexEntry> entries)
    : m_dir(std::move(dir)), m_entries(std::move(entries)) {}

size_t LevelCatalog::size() const {
    return m_entries.empty() ? m_levels.size() : m_entries.size();
}

// An index past the end throws std::out_of_range, as both stores are read with at().
LevelCatalog::Loaded LevelCatalog::load(size_t index) const {
    Loaded out;
    if (m_entries.empty()) {
        out.parse.level = m_levels.at(index);
        return out;
    }
    const LevelIndexEntry& entry = m_entries.at(index);
    LevelFileRead read = readLevelFile(m_dir / entry.file, int(index) + 1);
    out.parse = std::move(read.parse);
    // A file that gives no level counts as changed without being hashed.
    out.changed = out.parse.level ? levelContentHash(read.bytes) != entry.hash : true;
    return out;
}

namespace {

// Order matters as well as names, because load() numbers a level by its entry's position.
bool indexNames(const std::vector<LevelIndexEntry>& entries,
                const std::vector<NumberedLevelFile>& files) {
    if (entries.size() != files.size())
        return false;
    for (size_t i = 0; i < files.size(); ++i)
        if (entries[i].file != files[i].path.filename().string())
            return false;
    return true;
}

} // namespace

OpenedLevels openLevelDirectory(const std::filesystem::path& dir) {
    OpenedLevels out;
    std::vector<LevelError> faults;
    const std::vector<NumberedLevelFile> files = listLevelFiles(dir, faults);
    if (faults.empty())
        if (auto entries = readLevelIndex(dir); entries && indexNames(*entries, files)) {
            out.catalog = std::make_shared<const LevelCatalog>(dir, std::move(*entries));
            return out;
        }
    // No index, or one made before files came, went or were renamed: every file is read, so
    // every fault is found and reported before anything starts.
    out.checkedEveryFile = true;
    IndexedLevels indexed = indexLevelDirectory(dir);
    if (!indexed.set.ok()) {
        out.errors = std::move(indexed.set.errors);
        return out;
    }
    // Has to come before the next line, which moves the entries away.
    out.indexProblem = writeLevelIndex(dir, indexed.entries);
    out.catalog = std::make_shared<const LevelCatalog>(dir, std::move(indexed.entries));
    return out;
}

} // namespace content
