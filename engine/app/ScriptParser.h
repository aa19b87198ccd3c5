#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One line of a headless script.
struct ScriptCommand {
    enum class Kind {
        Wait,           ///< wait S
        Tap,            ///< tap X Y
        TapObject,      ///< tap-object NAME
        Click,          ///< click NAME
        Back,           ///< back
        FocusLost,      ///< focus lost
        FocusGained,    ///< focus gained
        Screenshot,     ///< screenshot FILE
        ExpectScene,    ///< expect-scene NAME
        ExpectTappable, ///< expect-tappable NAME
        ExpectActive,   ///< expect-active NAME
        ExpectInactive, ///< expect-inactive NAME
        SetInt,         ///< set-int KEY N
        PrintSettings,  ///< print-settings
        PrintLog,       ///< print-log
        Quit,           ///< quit
    };
    Kind kind = Kind::Quit;
    int line = 0;
    double seconds = 0; ///< wait
    Vec2 point;         ///< tap
    int value = 0;      ///< set-int
    std::string text;   ///< object name, scene name or file: the rest of the line, trimmed
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error; ///< the first bad line; commands is empty then
};

/// Parses a whole script before anything runs, so a typo late in a script costs no run.
/// Blank lines and lines starting with '#' are skipped; a bad line gives its line number.
ParsedScript parseScript(std::string_view text);

} // namespace engine
