#pragma once

#include <charconv>

// std::from_chars and std::to_chars for floating point. The browser build's libc++ 13 has
// them only for integers; there the portable versions below stand in, keeping their rules (no
// leading space or '+', no hex prefix; the shortest form that reads back the same, fixed or
// scientific, whichever is shorter).

namespace engine {

namespace portable {
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::to_chars_result toChars(char* first, char* last, float value);
} // namespace portable

#if defined(__cpp_lib_to_chars)
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
inline std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
inline std::to_chars_result toChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
#else
using portable::fromChars;
using portable::toChars;
#endif

} // namespace engine
