// levelindex [--check] [LEVELS_DIR]: reads and checks every level file of the folder (default:
// the shipped one) and writes its index; with --check, writes nothing and fails when the index
// there is not the one the files make.

#include "content/level/LevelFile.h"
#include "content/level/LevelIndex.h"

#include <iostream>
#include <string_view>

namespace {

constexpr const char* kUsage = "usage: levelindex [--check] [LEVELS_DIR]";

} // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::filesystem::path dir = content::defaultLevelDirectory();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "-h" || arg == "--help") {
            std::cout << kUsage << "\n";
            return 0;
        } else if (arg.starts_with("-")) {
            std::cerr << "levelindex: unknown option " << arg << "\n" << kUsage << "\n";
            return 2;
        } else {
            dir = arg;
        }
    }
    const content::IndexedLevels indexed = content::indexLevelDirectory(dir);
    for (const content::LevelError& e : indexed.set.errors)
        std::cerr << e.text() << "\n";
    if (!indexed.set.ok()) {
        std::cerr << "levelindex: no index for a folder with faults\n";
        return 1;
    }
    const auto path = dir / content::kLevelIndexFile;
    if (check) {
        if (content::readLevelIndex(dir) != indexed.entries) {
            std::cerr << "levelindex: " << path.string()
                      << " is not the index of the files beside it; levelindex makes it again\n";
            return 1;
        }
        std::cout << path.string() << ": " << indexed.entries.size() << " levels, as indexed\n";
        return 0;
    }
    if (const std::string problem = content::writeLevelIndex(dir, indexed.entries);
        !problem.empty()) {
        std::cerr << "levelindex: " << path.string() << " cannot be written: " << problem << "\n";
        return 1;
    }
    std::cout << path.string() << ": " << indexed.entries.size() << " levels\n";
    return 0;
}
