/*
 * Parses JSON text within size and nesting limits and reads single members by type. parse runs
 * checkLimits first, so the parser sees only text that keeps both limits. The getters share one
 * lookup and give nothing for a missing member, a member of another type or a value that is not an
 * object; text such as "5" is not converted to a number.
 */
#include "engine/json/Json.h"

namespace engine::json {

namespace {

/// Deepest nesting of arrays and objects, stopping early past `cap`.
int nestingDepth(std::string_view text, int cap) {
    // Brackets inside strings do not count: {"a":"[["} has depth 1. An escaped quote does not end
    // the string.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // One level past the cap settles the answer, so the rest is not read.
            if (deepest > cap)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The pointer leads into `object` and holds only while that value lives unchanged.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

std::optional<std::string> checkLimits(std::string_view text, const Limits& limits) {
    if (text.size() > limits.maxBytes)
        return "the document is larger than " + std::to_string(limits.maxBytes) + " bytes";
    if (nestingDepth(text, limits.maxDepth) > limits.maxDepth)
        return "the document nests deeper than " + std::to_string(limits.maxDepth);
    return std::nullopt;
}

Parsed parse(std::string_view text, const Limits& limits) {
    Parsed out;
    if (auto broken = checkLimits(text, limits)) {
        out.error = std::move(*broken);
        return out;
    }
    // The last argument turns exceptions off: bad text, empty text included, gives a discarded
    // value instead.
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        out.error = "the text is not valid JSON";
        return out;
    }
    out.value = std::move(value);
    return out;
}

std::optional<std::string> getString(const nlohmann::json& object, std::string_view key) {
    const auto* m = member(object, key);
    if (!m || !m->is_string())
        return std::nullopt;
    return m->get<std::string>();
}

std::optional<long long> getInt(const nlohmann::json& object, std::string_view key) {
    const auto* m = member(object, key);
    // 3.0 is parsed as a floating-point number and so is refused here.
    if (!m || !m->is_number_integer())
        return std::nullopt;
    // The parser keeps non-negative integers as unsigned, up to 2^64 - 1. The cut at 2^62 lies
    // inside long long, so the conversion below cannot overflow.
    if (m->is_number_unsigned() && m->get<unsigned long long>() > (1ull << 62))
        return std::nullopt;
    return m->get<long long>();
}

std::optional<double> getNumber(const nlohmann::json& object, std::string_view key) {
    const auto* m = member(object, key);
    // Integers pass too: 3 gives 3.0.
    if (!m || !m->is_number())
        return std::nullopt;
    return m->get<double>();
}

std::optional<bool> getBool(const nlohmann::json& object, std::string_view key) {
    const auto* m = member(object, key);
    if (!m || !m->is_boolean())
        return std::nullopt;
    return m->get<bool>();
}

const nlohmann::json* getArray(const nlohmann::json& object, std::string_view key) {
    const auto* m = member(object, key);
    return m && m->is_array() ? m : nullptr;
}

} // namespace engine::json
