#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::utf8 {

/// One character decoded from the front of a text: its code point and byte length, or
/// length 0 where the bytes there are no well-formed UTF-8 (a stray continuation byte such
/// as 0x9B, a cut sequence, an overlong form, a surrogate, a value past U+10FFFF).
struct Decoded {
    char32_t codePoint = 0;
    size_t length = 0;
};

/// Decodes the character that starts at `text[at]` (`at` < text.size()).
Decoded decode(std::string_view text, size_t at);

} // namespace engine::utf8
