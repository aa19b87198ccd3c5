/*
 * Escapes and decodes URL text and takes addresses apart by plain string search. Both escape
 * functions share one byte test, and the path version hands ordinary text to the query version.
 * The host lookup accepts any scheme, so callers test for http first, then pass the host to the
 * check for unresolvable names.
 */
#include "engine/net/Url.h"
#include "engine/core/Hex.h"

#include <algorithm>
#include <cctype>

namespace engine::url {

namespace {

bool unreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

void appendEscaped(std::string& out, unsigned char c) {
    static const char hex[] = "0123456789ABCDEF";
    out += '%';
    // High four bits first: '/' is 0x2F, giving "%2F".
    out += hex[c >> 4];
    out += hex[c & 15];
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

std::string escapeQueryValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (unreserved(c))
            out += ch;
        else
            appendEscaped(out, c);
    }
    return out;
}

std::string escapePathSegment(std::string_view text) {
    // Dots count as unreserved, so escapeQueryValue would leave ".." alone; here it becomes
    // "%2E%2E". "..a" and empty text take the ordinary path.
    if (!text.empty() && text.find_first_not_of('.') == std::string_view::npos) {
        std::string out;
        for (char ch : text)
            appendEscaped(out, static_cast<unsigned char>(ch));
        return out;
    }
    return escapeQueryValue(text);
}

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Decoded output is not scanned again: "%2541" gives "%41". A cut-off "%4" is copied as it
        // stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = engine::hexDigitValue(text[i + 1]), lo = engine::hexDigitValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool isHttp(std::string_view address) {
    return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://");
}

std::string host(std::string_view address) {
    auto scheme = address.find("://");
    if (scheme == std::string_view::npos)
        return {};
    auto authority = address.substr(scheme + 3);
    // Cut before the search for '@', so one in the path or query is not taken for the end of the
    // user info.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // Handled before the port is cut off, because an IPv6 address has colons of its own. An
    // unclosed bracket gives an empty host.
    if (authority.starts_with('[')) {
        auto close = authority.find(']');
        return close == std::string_view::npos ? std::string()
                                               : std::string(authority.substr(0, close + 1));
    }
    return std::string(authority.substr(0, authority.find(':')));
}

bool isInvalidName(std::string_view host) {
    if (host.ends_with('.'))
        host.remove_suffix(1);
    constexpr std::string_view tld = "invalid";
    if (host.size() < tld.size() || !startsWithNoCase(host.substr(host.size() - tld.size()), tld))
        return false;
    // Only a whole label counts: "a.invalid" has its dot at 9 - 7 - 1 = 1, while "notinvalid" has
    // 't' at 2.
    return host.size() == tld.size() || host[host.size() - tld.size() - 1] == '.';
}

} // namespace engine::url
