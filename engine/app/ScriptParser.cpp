/*
 * Turns script text into commands, or into the first error with its line number. parseScript cuts
 * the text into lines and passes the trimmed ones to parseLine, which splits off the command word
 * and checks what follows. Errors travel as text, and an empty string means the line is good.
 */
#include "engine/app/ScriptParser.h"

#include "engine/core/CharConv.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

// The '\r' lets scripts with Windows line endings parse like the others.
constexpr std::string_view kSpace = " \t\r";
// A wait longer than a day of simulated time is a typo, not a test.
constexpr double kMaxWait = 86400;

std::string_view trim(std::string_view s) {
    auto b = s.find_first_not_of(kSpace);
    if (b == std::string_view::npos)
        return {};
    // A non-blank character is known to exist by now, so find_last_not_of cannot return npos.
    return s.substr(b, s.find_last_not_of(kSpace) - b + 1);
}

/// Splits off the first word; `rest` gets the trimmed remainder.
std::string_view firstWord(std::string_view line, std::string_view& rest) {
    // "tap-object Play Button" gives "tap-object" and the rest "Play Button". The line must start
    // with a non-blank, or the word comes out empty.
    auto end = line.find_first_of(kSpace);
    rest = end == std::string_view::npos ? std::string_view{} : trim(line.substr(end));
    return line.substr(0, end);
}

std::optional<double> number(std::string_view s) {
    double v = 0;
    auto [end, ec] = fromChars(s.data(), s.data() + s.size(), v);
    // The whole text has to be used up, so "12x" and "3 4" are refused. Infinity and NaN are
    // refused too, which lets callers rely on plain range comparisons.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

using Kind = ScriptCommand::Kind;

/// Fills `c` from one non-empty, non-comment line; returns an error text or empty.
std::string parseLine(std::string_view line, ScriptCommand& c) {
    std::string_view rest;
    std::string_view word = firstWord(line, rest);
    auto needsNothing = [&](Kind k) -> std::string {
        c.kind = k;
        return rest.empty() ? "" : std::string(word) + " takes no argument";
    };
    // The argument is the whole rest of the line, so names with spaces need no quotes.
    auto needsText = [&](Kind k, const char* what) -> std::string {
        c.kind = k;
        c.text = std::string(rest);
        return rest.empty() ? std::string(word) + " needs " + what : "";
    };
    if (word == "wait") {
        c.kind = Kind::Wait;
        auto s = number(rest);
        if (!s || *s < 0 || *s > kMaxWait)
            return "wait needs a number of seconds from 0 to 86400";
        c.seconds = *s;
        return "";
    }
    if (word == "tap") {
        c.kind = Kind::Tap;
        std::string_view yText;
        std::string_view xText = firstWord(rest, yText);
        // A third number ends up in yText ("960 5") and makes it fail to parse.
        auto x = number(xText), y = number(yText);
        if (!x || !y)
            return "tap needs two numbers: X Y";
        // The edges count as inside: 1080 and 1920 pass.
        if (*x < 0 || *x > 1080 || *y < 0 || *y > 1920)
            return "tap point lies outside the 1080 x 1920 screen";
        c.point = {float(*x), float(*y)};
        return "";
    }
    if (word == "tap-object")
        return needsText(Kind::TapObject, "an object name");
    if (word == "click")
        return needsText(Kind::Click, "an object name");
    if (word == "screenshot")
        return needsText(Kind::Screenshot, "a file name");
    if (word == "expect-scene")
        return needsText(Kind::ExpectScene, "a scene name");
    if (word == "expect-tappable")
        return needsText(Kind::ExpectTappable, "an object name");
    if (word == "expect-active")
        return needsText(Kind::ExpectActive, "an object name");
    if (word == "expect-inactive")
        return needsText(Kind::ExpectInactive, "an object name");
    if (word == "focus") {
        if (rest == "lost" || rest == "gained") {
            c.kind = rest == "lost" ? Kind::FocusLost : Kind::FocusGained;
            return "";
        }
        return "focus needs \"lost\" or \"gained\"";
    }
    if (word == "back")
        return needsNothing(Kind::Back);
    if (word == "set-int") {
        c.kind = Kind::SetInt;
        std::string_view valueText;
        c.text = std::string(firstWord(rest, valueText));
        auto v = number(valueText);
        // The range is checked before the cast, since converting a double that does not fit an int
        // is undefined. "3.0" passes as 3, "3.5" does not.
        if (c.text.empty() || !v || *v != std::trunc(*v) || std::fabs(*v) > 2147483647.0)
            return "set-int needs a key and a whole number: KEY N";
        c.value = int(*v);
        return "";
    }
    if (word == "print-settings")
        return needsNothing(Kind::PrintSettings);
    if (word == "print-log")
        return needsNothing(Kind::PrintLog);
    if (word == "quit")
        return needsNothing(Kind::Quit);
    return "unknown command \"" + std::string(word) + "\"";
}

} // namespace

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    int number = 0;
    // For "a\nb" pos goes 0, 2, 4 and the loop ends past the size of 3. A missing last newline is
    // covered by the min below, which turns npos into the text's size.
    for (size_t pos = 0; pos <= text.size();) {
        ++number;
        size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        // Skipped lines have already been counted, so error numbers match the file. A '#' further
        // along a line belongs to the argument.
        if (line.empty() || line.front() == '#')
            continue;
        ScriptCommand c;
        c.line = number;
        if (std::string error = parseLine(line, c); !error.empty()) {
            // Earlier good commands are dropped, so a caller never gets half a script.
            out.commands.clear();
            out.error = ScriptError{number, std::move(error)};
            return out;
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}

} // namespace engine
