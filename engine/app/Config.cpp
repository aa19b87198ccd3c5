/*
 * Reads build settings from JSON text and hands them out by key, each typed getter with a
 * fallback. Data goes from fromFile through a size-bounded read to fromJson, which checks limits,
 * parses and stores the tree in m_values. The typed getters look a key up with find and pass a
 * value of the wrong kind to refuse. That warning needs the log pointer fromJson sets last, so a
 * config built any other way falls back silently. refuse also records the key in the mutable
 * m_refused, so a getter on a const config can still change it.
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

// A value that is not an object is dropped and m_values stays the empty object, which find and set
// rely on.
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
    // A discarded value is not an object either, so testing it first is what keeps the two error
    // messages apart.
    if (parsed.is_discarded()) {
        log.error("Config: malformed JSON; using the built-in defaults");
        return std::make_unique<Config>();
    }
    if (!parsed.is_object()) {
        log.error("Config: the top level is not a JSON object; using the built-in defaults");
        return std::make_unique<Config>();
    }
    auto config = std::make_unique<Config>(std::move(parsed));
    // The log is borrowed, not owned, and must outlive the config. The empty configs returned
    // above carry no log, so values set in them later are refused without a line.
    config->m_log = &log;
    return config;
}

std::unique_ptr<Config> Config::fromFile(const std::filesystem::path& file, Log& log) {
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
    // fromJson has already logged its own error when it gives back an empty config, so the success
    // line must not follow it. A file holding just {} is also passed over in silence.
    if (!config->m_values.empty())
        log.info("Config: read " + file.string());
    return config;
}

const Config& Config::of(World& world) {
    // One shared instance, so the reference stays valid after the call when no config is
    // registered.
    static const Config empty;
    auto* c = world.subsystem<Config>();
    return c ? *c : empty;
}

const nlohmann::json* Config::find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &*it;
}

bool Config::has(std::string_view key) const {
    return find(key) != nullptr;
}

void Config::refuse(std::string_view key, const nlohmann::json& value, const std::string& wanted,
                    const nlohmann::json& fallback) const {
    // The log is tested first, so without one no key is recorded. emplace reports false for a key
    // already in the set, which limits the warning to one per key across all getters: after getInt
    // has refused a key, getBool on it stays quiet.
    if (!m_log || !m_refused.emplace(key).second)
        return;
    // With the replace handler, invalid UTF-8 in a value or fallback is substituted; the default
    // handler would throw from inside a getter.
    const auto dump = [](const nlohmann::json& v) {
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
    // A number or bool is accepted as text in its JSON form: 5 gives "5" and true gives "true".
    if (v && (v->is_number() || v->is_boolean()))
        return v->dump();
    if (v)
        refuse(key, *v, "text", fallback);
    return std::string(fallback);
}

int Config::getInt(std::string_view key, int fallback, int min, int max) const {
    const auto* v = find(key);
    if (!v)
        return fallback;
    const std::string wanted =
        min == INT_MIN && max == INT_MAX
            ? std::string("a number")
            : "a number from " + std::to_string(min) + " to " + std::to_string(max);
    if (!v->is_number()) {
        refuse(key, *v, wanted, fallback);
        return fallback;
    }
    // Clamped: a value past the int range must not wrap (or, from a double, be undefined).
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    int value;
    // Unsigned is tested first because is_number_integer is also true for unsigned values, and one
    // above the int64 range would turn negative if read as int64. Traced: 3000000000 clamps to
    // 2147483647, which a max of 100 then refuses; -2.7 truncates to -2.
    if (v->is_number_unsigned())
        value = int(std::min<uint64_t>(v->get<uint64_t>(), uint64_t(hi)));
    else if (v->is_number_integer())
        value = int(std::clamp<int64_t>(v->get<int64_t>(), int64_t(lo), int64_t(hi)));
    else
        value = int(std::clamp(std::trunc(v->get<double>()), lo, hi));
    if (value >= min && value <= max)
        return value;
    refuse(key, *v, wanted, fallback);
    return fallback;
}

double Config::getDouble(std::string_view key, double fallback) const {
    const auto* v = find(key);
    if (v && v->is_number())
        return v->get<double>();
    if (v)
        refuse(key, *v, "a number", fallback);
    return fallback;
}

bool Config::getBool(std::string_view key, bool fallback) const {
    const auto* v = find(key);
    if (v && v->is_boolean())
        return v->get<bool>();
    if (v)
        refuse(key, *v, "true or false", fallback);
    return fallback;
}

std::vector<std::string> Config::getStrings(std::string_view key) const {
    std::vector<std::string> out;
    const auto* v = find(key);
    if (v && v->is_string())
        out.push_back(v->get<std::string>());
    else if (v && v->is_array()) {
        for (const auto& e : *v)
            if (e.is_string())
                out.push_back(e.get<std::string>());
    } else if (v) {
        // Reached for a number, bool, null or object. An array with no strings in it gives an
        // empty list without a warning.
        refuse(key, *v, "text or a list of texts", nlohmann::json::array());
    }
    return out;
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
    // The JSON object keeps its keys sorted, so the line has the same order whatever the order in
    // the file.
    for (const auto& [key, value] : m_values.items()) {
        if (!out.empty())
            out += ", ";
        out += key + "=" + (isSecret(key) ? std::string("<secret>") : value.dump());
    }
    return out;
}

} // namespace engine
