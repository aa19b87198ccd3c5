/*
 * Parses JSON text and reads typed values out of it, sending faults to the report callback with
 * their field path. parse() comes first: it bounds size and nesting, then refuses broken text and
 * repeated keys. The keyed readers look a member up through member(), check its type and range,
 * and write the output last, so a failed read leaves it as it was. They return true when the value
 * was read or an optional one is absent, and false once a fault is reported. Reporting stops
 * nothing by itself, so a caller can gather several faults in one run.
 */
#include "content/level/JsonFields.h"
#include "content/level/LevelLimits.h"
#include "engine/core/Hex.h"

#include "engine/json/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace content {

namespace {

// Accepts everything and keeps the first syntax error, for a message with line and column.
struct ErrorCatcher final : nlohmann::json_sax<Json> {
    // Stays empty unless parse_error is called; parse() then says "unreadable" instead.
    std::string message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        message = ex.what();
        // Returning false ends the parse, so the first error is the one kept.
        return false;
    }
};

// Finds every key given twice in one object, by its field path: the parser keeps the last
// and drops the first without a word, so a file would not mean what it reads as.
struct DuplicateKeys final : nlohmann::json_sax<Json> {
    // One object or array that is still open. path is its place in the document, key the member
    // last named if it is an object, and index the element being read if it is an array.
    struct Frame {
        bool object;
        std::string path;
        std::vector<std::string> keys; // small objects: a scan beats a set
        std::string key;
        size_t index = 0;
    };
    // The innermost container is last; empty outside the top-level value.
    std::vector<Frame> open;
    std::vector<std::string> found;

    // Path of the value about to be read. With an array at "planks" on top and its index at 2,
    // that is "planks[2]".
    std::string nextPath() const {
        if (open.empty())
            return "";
        const Frame& f = open.back();
        return f.object ? JsonFields::at(f.path, f.key) : JsonFields::at(f.path, f.index);
    }
    // Called when a value is complete. In an array it moves the index on; in an object the next
    // key() names the next place.
    bool value() {
        if (!open.empty() && !open.back().object)
            ++open.back().index;
        return true;
    }
    bool begin(bool object) {
        // nextPath() is evaluated before the push, while the parent is still on top of the stack.
        open.push_back({object, nextPath(), {}, {}, 0});
        return true;
    }
    // A closed container is itself a value of its parent, so it is counted after its own frame is
    // gone. In [[1], 2] the outer index stays 0 while the inner array is read and becomes 1 when
    // it closes.
    bool end() {
        open.pop_back();
        return value();
    }
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return begin(true); }
    // In {"planks":[{"id":"a","id":"b"}]} the second id meets the first in the frame at
    // "planks[0]" and is recorded as "planks[0].id". A name given three times is recorded twice.
    bool key(string_t& k) override {
        Frame& f = open.back();
        if (std::find(f.keys.begin(), f.keys.end(), k) != f.keys.end())
            found.push_back(JsonFields::at(f.path, k));
        else
            f.keys.push_back(k);
        f.key = k;
        return true;
    }
    bool end_object() override { return end(); }
    bool start_array(std::size_t) override { return begin(false); }
    bool end_array() override { return end(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // parse() runs this handler only on text that has already parsed.
        return false;
    }
};

bool isNumber(const Json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

// Numbers are used as floats: a double past their range would become infinite.
bool fitsFloat(const Json& v) {
    // The value must have passed isNumber, since get<double> throws on a string or an object. 1e39
    // is a valid double but lies above the float maximum of about 3.4e38.
    return std::abs(v.get<double>()) <= double(std::numeric_limits<float>::max());
}

// Why the member cannot be read as a float, or nothing.
std::optional<std::string> floatFault(const Json& v) {
    if (!isNumber(v))
        return "must be a number";
    if (!fitsFloat(v))
        return "is beyond the range of a float";
    return std::nullopt;
}

// Why the array cannot be read as `n` floats, or nothing.
std::optional<std::string> floatsFault(const Json& v, size_t n, const char* shape) {
    // The length is tested before the elements, so [1, 2, 3] is refused where two numbers are
    // wanted.
    if (!v.is_array() || v.size() != n ||
        !std::all_of(v.begin(), v.end(), [](const Json& e) { return isNumber(e); }))
        return std::string("must be ") + shape;
    // Tested apart from the shape, so a well-formed array with one huge number gets a message that
    // says so.
    if (!std::all_of(v.begin(), v.end(), fitsFloat))
        return std::string("must be ") + shape + ": a number is beyond the range of a float";
    return std::nullopt;
}

} // namespace

std::optional<Json> JsonFields::parse(std::string_view text) {
    // The parsed tree is copied and destroyed recursively: its depth must be bounded.
    if (auto broken = engine::json::checkLimits(text, {limits::kMaxLevelBytes, 64})) {
        fail("", "refused: " + *broken);
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
    Json doc = Json::parse(text, nullptr, false);
    if (!doc.is_discarded()) {
        DuplicateKeys duplicates;
        // Reads the text a second time, since doc no longer shows that a key was repeated.
        Json::sax_parse(text, &duplicates);
        for (const std::string& field : duplicates.found)
            fail(field, "given twice");
        if (!duplicates.found.empty())
            return std::nullopt;
        return doc;
    }
    // The parse above gives no reason for its failure, so broken text is read again to get the
    // message.
    ErrorCatcher catcher;
    Json::sax_parse(text, &catcher);
    fail("", "not valid JSON: " + (catcher.message.empty() ? "unreadable" : catcher.message));
    return std::nullopt;
}

// The top level has an empty path, so its members get no leading dot: "planks" there,
// "planks[0].id" further down.
std::string JsonFields::at(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string JsonFields::at(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// obj must be an object, because it.key() throws on the elements of an array; call isObject first.
void JsonFields::onlyKeys(const Json& obj, const std::string& path,
                          std::initializer_list<std::string_view> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            fail(at(path, it.key()), "unknown field");
}

bool JsonFields::isObject(const Json& value, const std::string& path) {
    if (value.is_object())
        return true;
    fail(path, "must be an object");
    return false;
}

bool JsonFields::isArray(const Json& value, const std::string& path) {
    if (value.is_array())
        return true;
    fail(path, "must be an array");
    return false;
}

// The pointer leads into obj and is good only while obj lives unchanged. A member set to null
// counts as present, so the readers report a wrong type and not a missing field. If obj is not an
// object, find() gives end(), the same as for an absent key.
const Json* JsonFields::member(const Json& obj, const std::string& path, const char* key,
                               bool required) {
    auto it = obj.find(key);
    if (it != obj.end())
        return &*it;
    if (required)
        fail(at(path, key), "is missing");
    return nullptr;
}

bool JsonFields::number(const Json& obj, const std::string& path, const char* key, float& out,
                        bool required) {
    const Json* v = member(obj, path, key, required);
    // member() has already reported a missing required field, so nothing is added here; the other
    // keyed readers do the same.
    if (!v)
        return !required;
    if (auto fault = floatFault(*v)) {
        fail(at(path, key), *fault);
        return false;
    }
    out = v->get<float>();
    return true;
}

bool JsonFields::integer(const Json& obj, const std::string& path, const char* key, int& out,
                         bool required) {
    const Json* v = member(obj, path, key, required);
    if (!v)
        return !required;
    // 2.0 is stored as a floating-point number and is refused. The range is compared as long long
    // before narrowing to int, so 3000000000 is refused rather than cut down; 1000001 gets the
    // same message.
    if (!v->is_number_integer() || v->get<long long>() < -1000000 ||
        v->get<long long>() > 1000000) {
        fail(at(path, key), "must be a whole number");
        return false;
    }
    out = v->get<int>();
    return true;
}

bool JsonFields::boolean(const Json& obj, const std::string& path, const char* key, bool& out,
                         bool required) {
    const Json* v = member(obj, path, key, required);
    if (!v)
        return !required;
    // 0 and 1 are numbers in JSON and do not pass for false and true.
    if (!v->is_boolean()) {
        fail(at(path, key), "must be true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool JsonFields::string(const Json& obj, const std::string& path, const char* key, std::string& out,
                        bool required) {
    const Json* v = member(obj, path, key, required);
    if (!v)
        return !required;
    // An empty text passes, so a caller that needs content must test for it.
    if (!v->is_string()) {
        fail(at(path, key), "must be a text");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

// Reads a value already at hand, such as an element of an array, so path must name the value
// itself; the overload below adds the key.
bool JsonFields::vec2(const Json& value, const std::string& path, engine::Vec2& out) {
    if (auto fault = floatsFault(value, 2, "[x, y]")) {
        fail(path, *fault);
        return false;
    }
    out = {value[0].get<float>(), value[1].get<float>()};
    return true;
}

bool JsonFields::vec2(const Json& obj, const std::string& path, const char* key, engine::Vec2& out,
                      bool required) {
    const Json* v = member(obj, path, key, required);
    if (!v)
        return !required;
    return vec2(*v, at(path, key), out);
}

bool JsonFields::vec3(const Json& obj, const std::string& path, const char* key, engine::Vec3& out,
                      bool required) {
    const Json* v = member(obj, path, key, required);
    if (!v)
        return !required;
    if (auto fault = floatsFault(*v, 3, "[x, y, z]")) {
        fail(at(path, key), *fault);
        return false;
    }
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    return true;
}

bool JsonFields::colour(const Json& obj, const std::string& path, const char* key,
                        engine::Color& out, bool required) {
    const Json* v = member(obj, path, key, required);
    if (!v)
        return !required;
    // Anything but a string becomes an empty text, which fails the length test, so one message
    // covers wrong type and wrong form.
    std::string s = v->is_string() ? v->get<std::string>() : std::string();
    bool ok =
        (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        std::all_of(s.begin() + 1, s.end(), [](char c) { return engine::hexDigitValue(c) >= 0; });
    if (!ok) {
        fail(at(path, key), "must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return false;
    }
    // Joins the two digits at i and i + 1: "#ff8000" gives 255, 128 and 0, so red 1, green about
    // 0.502 and blue 0, with alpha 1 as no fourth pair is given.
    auto byte = [&](size_t i) {
        return float(engine::hexDigitValue(s[i]) * 16 + engine::hexDigitValue(s[i + 1])) / 255.f;
    };
    out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
    return true;
}

} // namespace content
