/*
 * Copies members of a JSON object into plain variables through a list of name and pointer pairs.
 * readRecord parses the text and hands the value to fillRecord, which calls fill for each pair;
 * the pointer's type picks the getter. The pointers must stay valid during the call. A member that
 * is missing or does not fit leaves its variable untouched, so defaults set beforehand survive.
 */
#include "engine/json/Record.h"

#include <limits>

namespace engine::json {

namespace {

// Joins lambdas into one visitor. std::visit needs a match for each alternative of Field::Target,
// so a type added there needs a lambda in fill.
template <class... F> struct Overload : F... {
    using F::operator()...;
};
template <class... F> Overload(F...) -> Overload<F...>;

void fill(const nlohmann::json& object, const Field& f) {
    std::visit(Overload{
                   [&](std::string* s) {
                       if (auto v = getString(object, f.name))
                           *s = std::move(*v);
                   },
                   [&](std::optional<std::string>* s) {
                       if (auto v = getString(object, f.name))
                           *s = std::move(*v);
                   },
                   [&](int* i) {
                       auto v = getInt(object, f.name);
                       // 3000000000 fits long long but not int, so it leaves the field alone
                       // rather than wrapping.
                       if (v && *v >= std::numeric_limits<int>::min() &&
                           *v <= std::numeric_limits<int>::max())
                           *i = int(*v);
                   },
                   [&](float* d) {
                       if (auto v = getNumber(object, f.name))
                           *d = float(*v);
                   },
                   [&](double* d) {
                       if (auto v = getNumber(object, f.name))
                           *d = *v;
                   },
                   [&](bool* b) {
                       if (auto v = getBool(object, f.name))
                           *b = *v;
                   },
               },
               f.target);
}

} // namespace

bool fillRecord(const nlohmann::json& value, std::initializer_list<Field> fields,
                std::string* error) {
    if (!value.is_object()) {
        if (error)
            *error = "the document is not a JSON object";
        return false;
    }
    for (const Field& f : fields)
        fill(value, f);
    // True even when no member matched: only a value that is not an object fails.
    return true;
}

bool readRecord(std::string_view text, std::initializer_list<Field> fields, std::string* error,
                const Limits& limits) {
    Parsed parsed = parse(text, limits);
    if (!parsed) {
        if (error)
            *error = parsed.error;
        return false;
    }
    return fillRecord(*parsed.value, fields, error);
}

} // namespace engine::json
