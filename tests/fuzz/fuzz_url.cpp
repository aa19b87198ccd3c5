// Escaping must be lossless and must leave nothing that could end a query value or a path
// segment; unescaping must take any text.
#include "engine/net/Url.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool safe(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '%';
}

void check(std::string_view text, const std::string& escaped) {
    for (char c : escaped)
        if (!safe(c))
            std::abort();
    if (engine::url::unescape(escaped) != text)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text, engine::url::escapeQueryValue(text));
    std::string segment = engine::url::escapePathSegment(text);
    check(text, segment);
    if (segment == "." || segment == "..")
        std::abort();
    if (engine::url::unescape(text).size() > text.size())
        std::abort();
    return 0;
}
