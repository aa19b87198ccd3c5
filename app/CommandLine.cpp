/*
 * Turns the argument list into Options by looking up each name in a table whose entries say
 * whether a value is needed and how to store it. The parser splits off or fetches the value, then
 * the entry's function checks and applies it. Parsing stops at the first error, leaving the
 * options applied so far in the result, so callers must look at the error first. Rules that link
 * two options are checked after the loop.
 */
#include "app/CommandLine.h"

#include "app/DevServices.h"

#include <charconv>
#include <functional>
#include <map>

namespace app {

namespace {

// Succeeds only if the whole text is a number that fits T: "12x" stops at the x and fails, as do
// empty text, a leading space or plus sign, and "-1" for an unsigned T. Since "12x" still writes
// 12 to out, callers parse into a local first.
template <class T> bool parseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

struct Option {
    // Checked both ways: true demands a value, false refuses one given with "=".
    bool takesValue;
    /// Applies the option; returns an error text or empty.
    std::function<std::string(Options&, const std::string&)> apply;
};

// One entry per option; a new option is one more line here and one in usage().
const std::map<std::string, Option, std::less<>>& table() {
    // Built on the first call and kept until the program ends, so iterators into it stay valid
    // between calls.
    static const std::map<std::string, Option, std::less<>> options = {
        {"--headless",
         {false,
          [](Options& o, const std::string&) {
              o.headless = true;
              return std::string();
          }}},
        {"--data-dir",
         {true,
          [](Options& o, const std::string& v) {
              o.dataDir = v;
              return std::string();
          }}},
        {"--config",
         {true,
          [](Options& o, const std::string& v) {
              o.configFile = v;
              return std::string();
          }}},
        {"--script",
         {true,
          [](Options& o, const std::string& v) {
              o.scriptFile = v;
              return std::string();
          }}},
        {"--seed",
         {true,
          [](Options& o, const std::string& v) {
              uint64_t seed = 0;
              if (!parseNumber(v, seed))
                  return "--seed needs a whole number, not \"" + v + "\"";
              o.seed = seed;
              return std::string();
          }}},
        {"--fps",
         {true,
          [](Options& o, const std::string& v) {
              int fps = 0;
              // The limits themselves are allowed: 1 and 1000 pass, 0 and 1001 are refused.
              if (!parseNumber(v, fps) || fps < 1 || fps > 1000)
                  return "--fps needs a whole number from 1 to 1000, not \"" + v + "\"";
              o.fps = fps;
              return std::string();
          }}},
        {"--dev-services",
         {false,
          [](Options& o, const std::string&) {
              // Accepted in every build; one without the service double leaves it out of usage()
              // and logs a warning at start.
              o.devServices = true;
              return std::string();
          }}},
        {"--help",
         {false,
          [](Options& o, const std::string&) {
              // Parsing goes on after this, so a bad argument later on still produces an error.
              o.help = true;
              return std::string();
          }}},
    };
    return options;
}

} // namespace

std::string usage() {
    return std::string("usage: tarvelo [--headless] [--data-dir DIR] [--config FILE] "
                       "[--script FILE] [--seed N] [--fps N]") +
           (hasDevServices() ? " [--dev-services]" : "");
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine out;
    bool fpsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        // Splits at the first "=" only: "--config=a=b" gives the name "--config" and the value
        // "a=b".
        if (auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        auto it = table().find(name);
        if (it == table().end()) {
            out.error = "unknown option \"" + args[i] + "\"";
            return out;
        }
        if (it->second.takesValue && !inlineValue) {
            if (i + 1 == args.size()) {
                out.error = name + " needs a value";
                return out;
            }
            // Takes the next argument whatever it looks like, even one that starts with dashes,
            // and steps i past it so it is not read as an option.
            value = args[++i];
        } else if (!it->second.takesValue && inlineValue) {
            out.error = name + " takes no value";
            return out;
        }
        if (auto error = it->second.apply(out.options, value); !error.empty()) {
            out.error = error;
            return out;
        }
        // fps is 60 by default, so its value alone cannot show that "--fps 60" was given.
        fpsGiven |= name == "--fps";
    }
    // Checked once all arguments are read, so --headless may come after the options that need it.
    if (!out.options.headless && !out.options.scriptFile.empty())
        out.error = "--script needs --headless";
    else if (!out.options.headless && fpsGiven)
        out.error = "--fps needs --headless";
    return out;
}

} // namespace app
