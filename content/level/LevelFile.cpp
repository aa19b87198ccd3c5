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
    if (out.errors.empty())
        checkReferences(fields, desc);
    if (out.errors.empty())
        out.level = std::move(desc);
    return out;
}

bool levelFileBefore(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::string x = a.filename().string(), y = b.filename().string();
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

LevelParse readLevelFile(const std::filesystem::path& path, int number, std::string* bytes) {
    const std::string name = path.filename().string();
    engine::BoundedRead read = engine::readBoundedFile(path, limits::kMaxLevelBytes);
    if (!read) {
        LevelParse out;
        out.errors.push_back(
            {name, "level " + std::to_string(number), "", "cannot be read: it " + read.problem});
        return out;
    }
    LevelParse parsed = parseLevel(read.bytes, name, number);
    if (bytes)
        *bytes = std::move(read.bytes);
    return parsed;
}

LevelSet loadLevelDirectory(const std::filesystem::path& dir, const LevelFileSeen& seen) {
    LevelSet set;
    std::string bytes;
    for (const NumberedLevelFile& file : listLevelFiles(dir, set.errors)) {
        LevelParse parsed = readLevelFile(file.path, file.number, seen ? &bytes : nullptr);
        if (seen && parsed.level)
            seen(file.path.filename().string(), bytes);
        set.errors.insert(set.errors.end(), parsed.errors.begin(), parsed.errors.end());
        if (parsed.level)
            set.levels.push_back(std::move(*parsed.level));
    }
    if (!set.errors.empty())
        set.levels.clear();
    return set;
}

std::filesystem::path defaultLevelDirectory() {
    return std::filesystem::path(TARVELO_CONTENT_DIR) / "levels";
}

} // namespace content
