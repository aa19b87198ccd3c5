/*
 * Parses and prints floating-point numbers through the C library, with results shaped like those
 * of <charconv>. Parsing works on a copy, because strtod needs a terminating zero, and maps the
 * stopping point back into the caller's range. The float parser narrows what the double parser
 * read, and a failed parse leaves the caller's value alone. Printing builds a fixed and a
 * scientific form from the same digits.
 */
#include "engine/core/CharConv.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine::portable {

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    const std::string text(first, last);
    const char* s = text.c_str();
    const char* digits = s + (*s == '-');
    if (text.empty() || *s == '+' || std::isspace(static_cast<unsigned char>(*s)))
        return {first, std::errc::invalid_argument};
    // No hex form: "0x1p3" reads as the 0 before the x.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        // "-0x1p3" gives -0.0 and stops after two characters, at the x.
        value = *s == '-' ? -0.0 : 0.0;
        return {first + (digits - s) + 1, std::errc()};
    }
    char* end = nullptr;
    // strtod sets errno only on trouble, so an old ERANGE would look like a new one.
    errno = 0;
    const double v = std::strtod(s, &end);
    if (end == s)
        return {first, std::errc::invalid_argument};
    const char* stop = first + (end - s);
    if (errno == ERANGE)
        return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
}

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    double v = 0;
    auto result = fromChars(first, last, v);
    // Text such as "inf" passes, while a finite 1e39 is out of range: converting it to float would
    // be undefined.
    if (result.ec == std::errc() && std::isfinite(v) && std::fabs(v) > 3.4028235e38)
        return {result.ptr, std::errc::result_out_of_range};
    if (result.ec == std::errc())
        value = float(v);
    return result;
}

std::to_chars_result toChars(char* first, char* last, float value) {
    std::string text;
    if (!std::isfinite(value)) {
        text = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                 : (value < 0 ? "-inf" : "inf");
    } else {
        // The fewest significant digits that read back as the same float.
        char sci[32];
        int precision = 0;
        // Precision counts digits after the point, so this tries 1 to 9 significant digits; nine
        // are enough for any float.
        for (; precision < 9; ++precision) {
            std::snprintf(sci, sizeof sci, "%.*e", precision, double(value));
            if (std::strtof(sci, nullptr) == value)
                break;
        }
        std::string s = sci;
        const size_t e = s.find('e');
        const int exponent = std::atoi(s.c_str() + e + 1);
        const bool negative = s[0] == '-';
        std::string digits;
        for (size_t i = negative ? 1 : 0; i < e; ++i)
            if (s[i] != '.')
                digits += s[i];
        std::string fixed = negative ? "-" : "";
        // For 0.05 the digits are "5" and the exponent -2, so point is -1 and one zero goes in
        // after "0.". For 1.5 point is 1, which splits "15" after its first digit.
        const int point = exponent + 1; // digits before the decimal point
        if (point <= 0)
            fixed += "0." + std::string(size_t(-point), '0') + digits;
        else if (size_t(point) >= digits.size()) {
            // Trailing zeros are as long as the exact digits, which are closer: those.
            char exact[64];
            std::snprintf(exact, sizeof exact, "%.0f", double(std::fabs(value)));
            fixed += exact;
        } else
            fixed += digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
        std::string scientific = s.substr(0, e) + "e" + (exponent < 0 ? "-" : "+") +
                                 (std::abs(exponent) < 10 ? "0" : "") +
                                 std::to_string(std::abs(exponent));
        // A tie goes to the fixed form: 10000 stays as it is against "1e+04", while 100000 becomes
        // "1e+05".
        text = fixed.size() <= scientific.size() ? fixed : scientific;
    }
    // Too small a buffer gets nothing written, not a cut number.
    if (text.size() > size_t(last - first))
        return {last, std::errc::value_too_large};
    return {std::copy(text.begin(), text.end(), first), std::errc()};
}

} // namespace engine::portable
