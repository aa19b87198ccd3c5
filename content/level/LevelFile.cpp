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

LevelFileRead readLevelFile(const std::filesystem::path& path, int number) {
    LevelFileRead read;
    read.file = path.filename().string();
    read.number = number;
    engine::BoundedRead bytes = engine::readBoundedFile(path, limits::kMaxLevelBytes);
    if (!bytes)
        read.parse.errors.push_back({read.file, "level " + std::to_string(number), "",
                                     "cannot be read: it " + bytes.problem});
    else
        read.parse = parseLevel(bytes.bytes, read.file, number);
    return read;
}

LevelFolder readLevelFolder(const std::filesystem::path& dir) {
    LevelFolder folder;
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
        folder.errors.push_back(
            {dir.filename().string(), "all levels", "", "cannot read the folder: " + ec.message()});
        return folder;
    }
    if (files.empty())
        folder.errors.push_back(
            {dir.filename().string(), "all levels", "", "no level_*.json files"});
    for (const NumberedLevelFile& file : numberLevelFiles(files, folder.errors))
        folder.files.push_back(readLevelFile(file.path, file.number));
    return folder;
}

LevelSet loadLevelDirectory(const std::filesystem::path& dir) {
    LevelFolder folder = readLevelFolder(dir);
    LevelSet set;
    set.errors = std::move(folder.errors);
    for (LevelFileRead& file : folder.files) {
        set.errors.insert(set.errors.end(), file.parse.errors.begin(), file.parse.errors.end());
        if (file.parse.level)
            set.levels.push_back(std::move(*file.parse.level));
    }
    if (!set.errors.empty())
        set.levels.clear();
    return set;
}

std::filesystem::path defaultLevelDirectory() {
    return std::filesystem::path(TARVELO_CONTENT_DIR) / "levels";
}

} // namespace content
