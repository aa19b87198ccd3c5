/*
 * Turns JSON text into a table of settings and hands values out through typed getters that fall
 * back to the caller's default. Loading goes from fromFile to fromJson, and each failure on the
 * way ends in an empty config instead of an exception. The getters look a key up with find, test
 * its kind and range, and pass an unusable value to refuse, which logs it. That needs m_log, which
 * fromJson sets after a successful parse, so configs built otherwise fall back silently.
 */
#include "engine/app/Config.h"

#include "engine/core/BoundedRead.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Build settings that must never reach the log or get a built-in value.
constexpr std::array<std::string_view, 2> kSecretKeys = {"ApplovinSdkKey", "KeyPass"};

} // namespace

// Anything but an object is dropped and m_values stays an empty object, which the lookups and
// describe rely on.
Config::Config(nlohmann::json object) {
    if (object.is_object())
        m_values = std::move(object);
}

std::unique_ptr<Config> Config::fromJson(std::string_view text, Log& log) {
    // Bounded before parsing: the tree is copied and destroyed recursively.
    if (auto broken = json::checkLimits(text)) {
        log.error("Config: refused, " + *broken + "; using the built-in defaults");
        return std::make_unique<Config>();
    }
    // No exceptions from the parser: a bad file must not take the game down.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        log.error("Config: malformed JSON; using the built-in defaults");
        return std::make_unique<Config>();
    }
    if (!parsed.is_object()) {
        log.error("Config: the top level is not a JSON object; using the built-in defaults");
        return std::make_unique<Config>();
    }
    auto config = std::make_unique<Config>(std::move(parsed));
    // The config keeps this pointer for later warnings, so the log must outlive it.
    config->m_log = &log;
    return config;
}

std::unique_ptr<Config> Config::fromFile(const std::filesystem::path& file, Log& log) {
    // Uses the default byte limit of the JSON limits, so an oversized file is refused while
    // reading, before any parsing.
    BoundedRead read = readBoundedFile(file, json::Limits{}.maxBytes);
    if (read.status == BoundedRead::Status::Missing) {
        log.info("Config: no file at " + file.string() + "; using the built-in defaults");
        return std::make_unique<Config>();
    }
    if (!read) {
        log.error("Config: cannot read " + file.string() + ": it " + read.problem +
                  "; using the built-in defaults");
        return std::make_unique<Config>();
    }
    auto config = fromJson(read.bytes, log);
    // A failed parse has logged its own error and left the values empty, so no success line
    // follows it. A file holding just {} gets no line either.
    if (!config->m_values.empty())
        log.info("Config: read " + file.string());
    return config;
}

const Config& Config::of(World& world) {
    // Static, so the returned reference stays valid when the world has no config.
    static const Config empty;
    auto* c = world.subsystem<Config>();
    return c ? *c : empty;
}

// Points into m_values, so use the result before the next set(). A key holding null is still
// found: has() is true, while the getters refuse it.
const nlohmann::json* Config::find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &*it;
}

bool Config::has(std::string_view key) const {
    return find(key) != nullptr;
}

void Config::refuse(std::string_view key, const nlohmann::json& value, const std::string& wanted,
                    const nlohmann::json& fallback) const {
    // Without a log nothing is remembered; with one, emplace fails for a key already reported,
    // which limits the line to one per key even after set() changes its value.
    if (!m_log || !m_refused.emplace(key).second)
        return;
    const auto dump = [](const nlohmann::json& v) {
        // The replace handler matters because dump throws on invalid UTF-8 by default.
        return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    m_log->warning("Config: \"" + std::string(key) + "\" is " +
                   (isSecret(key) ? std::string("<secret>") : dump(value)) + ", not " + wanted +
                   "; using the default " + (isSecret(key) ? "value" : dump(fallback)));
}

std::string Config::getString(std::string_view key, std::string_view fallback) const {
    const auto* v = find(key);
    if (v && v->is_string())
        return v->get<std::string>();
    if (v)
        refuse(key, *v, "text", fallback);
    return std::string(fallback);
}

namespace {

/// A number for a line: a whole one without a fraction ("1", not "1.0").
nlohmann::json numberJson(double x) {
    // The 1e15 bound keeps the cast within int64_t; larger values, infinities and NaN stay
    // doubles.
    if (std::trunc(x) == x && std::fabs(x) < 1e15)
        return int64_t(x);
    return x;
}

/// Compared exactly as read: a value past the int range is out of range, never clamped in.
bool wholeWithin(const nlohmann::json& v, int min, int max) {
    // Tested first because is_number_integer is also true for unsigned values. The sign checks on
    // max and min stop a negative bound from wrapping to a huge uint64_t. With a range of 0 to
    // 100, 4294967297 is refused, though narrowed to int it would be 1.
    if (v.is_number_unsigned())
        return max >= 0 && v.get<uint64_t>() <= uint64_t(max) &&
               (min <= 0 || v.get<uint64_t>() >= uint64_t(min));
    if (v.is_number_integer())
        return v.get<int64_t>() >= min && v.get<int64_t>() <= max;
    // A fraction-free double counts as whole: 3.0 passes, 1.5 truncates to 1 and fails.
    const double d = v.get<double>();
    return std::trunc(d) == d && d >= min && d <= max;
}

} // namespace

int Config::getInt(std::string_view key, int fallback, int min, int max) const {
    const auto* v = find(key);
    if (!v)
        return fallback;
    // The kind is tested first because reading text as a number throws. After wholeWithin the
    // narrowing to int can't lose anything. The fallback itself isn't checked against the range.
    if (v->is_number() && wholeWithin(*v, min, max))
        return int(v->get<int64_t>());
    refuse(key, *v, "a whole number from " + std::to_string(min) + " to " + std::to_string(max),
           fallback);
    return fallback;
}

double Config::getDouble(std::string_view key, double fallback, double min, double max) const {
    const auto* v = find(key);
    if (!v)
        return fallback;
    // Whole numbers are accepted too and converted; both bounds are inclusive.
    if (v->is_number() && v->get<double>() >= min && v->get<double>() <= max)
        return v->get<double>();
    refuse(key, *v, "a number from " + numberJson(min).dump() + " to " + numberJson(max).dump(),
           numberJson(fallback));
    return fallback;
}

bool Config::getBool(std::string_view key, bool fallback) const {
    const auto* v = find(key);
    // Numbers and text don't convert: 1 and "true" are both refused.
    if (v && v->is_boolean())
        return v->get<bool>();
    if (v)
        refuse(key, *v, "true or false", fallback);
    return fallback;
}

std::vector<std::string> Config::getStrings(std::string_view key) const {
    const auto* v = find(key);
    if (!v)
        return {};
    if (v->is_string())
        return {v->get<std::string>()};
    const auto text = [](const nlohmann::json& e) { return e.is_string(); };
    // One element of another kind refuses the whole list; an empty array passes and gives an empty
    // result without a warning.
    if (v->is_array() && std::all_of(v->begin(), v->end(), text))
        return v->get<std::vector<std::string>>();
    refuse(key, *v, "text or a list of texts", nlohmann::json::array());
    return {};
}

void Config::set(std::string_view key, nlohmann::json value) {
    m_values[std::string(key)] = std::move(value);
}

bool Config::isSecret(std::string_view key) {
    for (auto s : kSecretKeys)
        if (s == key)
            return true;
    return false;
}

std::string Config::describe() const {
    std::string out;
    // Keys come out in sorted order, and text values keep their JSON quotes, as in Name="a",
    // Speed=3.
    for (const auto& [key, value] : m_values.items()) {
        if (!out.empty())
            out += ", ";
        out += key + "=" + (isSecret(key) ? std::string("<secret>") : value.dump());
    }
    return out;
}

} // namespace engine
