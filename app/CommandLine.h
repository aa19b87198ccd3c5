#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// What the command line asked for.
struct Options {
    bool headless = false;
    std::filesystem::path dataDir;    ///< empty: the default data folder
    std::filesystem::path configFile; ///< empty: the shipped development config
    std::filesystem::path scriptFile; ///< empty: no script; "-" reads standard input
    std::optional<uint64_t> seed;
    int fps = 60;
    bool help = false;
    bool devServices = false; ///< every web host points at an in-process service double
};

struct ParsedCommandLine {
    Options options;
    std::string error; ///< empty when the command line is good
};

/// The one usage line, printed with every command-line error.
std::string usage();

/// Parses the arguments after the program name. Unknown options, missing or bad values and
/// headless-only options without --headless are errors.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

} // namespace app
