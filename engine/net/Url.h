#pragma once

#include <string>
#include <string_view>

namespace engine::url {

/// Percent-escapes UTF-8 text for a query value: every byte outside A-Z a-z 0-9 "-._~"
/// becomes %XX (a space is %20).
std::string escapeQueryValue(std::string_view text);
/// Percent-escapes one path segment: as escapeQueryValue, and a segment of only dots
/// ("." or "..") is escaped whole, so it can never step up a level.
std::string escapePathSegment(std::string_view text);
/// Decodes %XX sequences (a malformed one stays as it is); "+" stays "+".
std::string unescape(std::string_view text);
/// Whether the address starts with "http://" or "https://" (any letter case).
bool isHttp(std::string_view address);
/// The host of an address ("a.b" of "http://user@a.b:80/p"; an IPv6 host keeps its
/// brackets), or empty when it has none.
std::string host(std::string_view address);
/// Whether the host lies under "invalid" (any letter case, a trailing dot allowed): such
/// names never resolve, so asking a resolver about them only sends queries out.
bool isInvalidName(std::string_view host);

} // namespace engine::url
