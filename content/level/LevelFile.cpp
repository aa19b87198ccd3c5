/*
 * Turns level files into checked descriptions, one at a time or a folder at once. Bytes come
 * through the bounded reader, parseLevel runs the schema over them and then the checks between
 * items, and a description is handed out only when neither found a fault. Folder functions take
 * names and numbers from listLevelFiles and keep reading after a bad file, so one run reports the
 * faults of them all.
 */
#include "content/level/LevelFile.h"

#include "content/level/BoardGeometry.h"
#include "content/level/LevelLimits.h"
#include "content/level/LevelNumbering.h"
#include "content/level/LevelSchema.h"
#include "engine/core/BoundedRead.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace content {

const HoleDesc* LevelDesc::hole(std::string_view id) const {
    for (auto& h : holes)
        if (h.id == id)
            return &h;
    return nullptr;
}

std::string LevelError::text() const {
    std::string out = file + ": " + level + ": ";
    if (!field.empty())
        out += field + ": ";
    return out + message;
}

LevelParse parseLevel(std::string_view json, std::string file, int number) {
    LevelParse out;
    std::string level = "level " + std::to_string(number);
    // The reporter holds references to locals here, so `file` is copied into the description
    // below, not moved: later faults still need it.
    JsonFields fields([&](const std::string& field, const std::string& message) {
        out.errors.push_back({file, level, field, message});
    });
    std::optional<Json> doc = fields.parse(json);
    if (!doc)
        return out;
    LevelDesc desc;
    desc.file = file;
    desc.number = number;
    readLevel(fields, *doc, desc);
    // References are checked only on a fully read level, so a badly written hole does not also
    // show up as missing in each plank that names it.
    if (out.errors.empty())
        checkReferences(fields, desc);
    if (out.errors.empty())
        out.level = std::move(desc);
    return out;
}

bool levelFileBefore(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::string x = a.filename().string(), y = b.filename().string();
    // Without padding, a shorter name is a smaller number: level_9.json comes before
    // level_10.json, which plain text order would reverse.
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

LevelFileRead readLevelFile(const std::filesystem::path& path, int number) {
    LevelFileRead read;
    read.file = path.filename().string();
    read.number = number;
    engine::BoundedRead bytes = engine::readBoundedFile(path, limits::kMaxLevelBytes);
    if (!bytes) {
        read.parse.errors.push_back({read.file, "level " + std::to_string(number), "",
                                     "cannot be read: it " + bytes.problem});
        return read;
    }
    read.parse = parseLevel(bytes.bytes, read.file, number);
    read.bytes = std::move(bytes.bytes);
    return read;
}

LevelFolder readLevelFolder(const std::filesystem::path& dir) {
    LevelFolder folder;
    for (const NumberedLevelFile& file : listLevelFiles(dir, folder.errors))
        folder.files.push_back(readLevelFile(file.path, file.number));
    return folder;
}

LevelSet loadLevelDirectory(const std::filesystem::path& dir, const LevelFileSeen& seen) {
    LevelSet set;
    for (const NumberedLevelFile& file : listLevelFiles(dir, set.errors)) {
        LevelFileRead read = readLevelFile(file.path, file.number);
        // Runs before the folder's outcome is known, so a listener may hear of files whose set is
        // refused in the end.
        if (seen && read.parse.level)
            seen(read.file, read.bytes);
        set.errors.insert(set.errors.end(), read.parse.errors.begin(), read.parse.errors.end());
        if (read.parse.level)
            set.levels.push_back(std::move(*read.parse.level));
    }
    if (!set.errors.empty())
        set.levels.clear();
    return set;
}

std::filesystem::path defaultLevelDirectory() {
    return std::filesystem::path(TARVELO_CONTENT_DIR) / "levels";
}

} // namespace content
