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

LevelSet loadLevelDirectory(const std::filesystem::path& dir) {
    LevelSet set;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // Every level_*.json counts, whatever it is: a pipe or a folder of that name left out
        // would renumber the levels after it. The read below refuses it without opening it.
        std::string name = it->path().filename().string();
        if (name.starts_with("level_") && name.ends_with(".json"))
            files.push_back(it->path());
    }
    if (ec) {
        set.errors.push_back(
            {dir.filename().string(), "all levels", "", "cannot read the folder: " + ec.message()});
        return set;
    }
    if (files.empty())
        set.errors.push_back({dir.filename().string(), "all levels", "", "no level_*.json files"});
    for (const NumberedLevelFile& file : numberLevelFiles(files, set.errors)) {
        const std::string name = file.path.filename().string();
        engine::BoundedRead read = engine::readBoundedFile(file.path, limits::kMaxLevelBytes);
        if (!read) {
            set.errors.push_back({name, "level " + std::to_string(file.number), "",
                                  "cannot be read: it " + read.problem});
            continue;
        }
        LevelParse parsed = parseLevel(read.bytes, name, file.number);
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
