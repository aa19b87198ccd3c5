#include "engine/core/Log.h"

#include "engine/core/Utf8.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    // Keep memory bounded in long runs: the oldest half goes once the cap is reached.
    constexpr size_t kCap = 20000;
    // Dropping 10000 lines at once means the rest are shifted once in 10000 writes, not on each
    // one.
    if (m_lines.size() >= kCap)
        m_lines.erase(m_lines.begin(), m_lines.begin() + kCap / 2);
    m_lines.push_back({level, clean(text)});
    if (m_echo)
        std::fprintf(stderr, "[%s] %s\n", levelName(level), m_lines.back().text.c_str());
    // The loop runs over a copy, so a sink may add or remove sinks; the change counts from the
    // next line.
    auto sinks = m_sinks;
    for (auto& [id, sink] : sinks)
        sink(m_lines.back());
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

/// Characters that are text yet change how a terminal or viewer shows what follows: the
/// C1 controls, the line and paragraph separators and the bidirectional controls, which can
/// make a line read otherwise than its bytes (U+202E turns the rest of it around).
bool hidesText(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           cp == 0x2028 || cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

bool printable(utf8::Decoded c) {
    return c.length > 0 && c.codePoint >= 0x20 && c.codePoint != 0x7F && !hidesText(c.codePoint);
}

/// A byte alone (not UTF-8, or an ASCII control) as "\\xNN" or its short form; a character
/// as "\\uNNNN".
void appendEscaped(std::string& out, utf8::Decoded c, unsigned char byte) {
    if (c.length <= 1) {
        switch (byte) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
            return;
        }
    }
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(c.codePoint >> shift) & 15];
}

} // namespace

std::string Log::clean(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), kMaxLineBytes) + 40);
    size_t i = 0;
    while (i < text.size()) {
        // Cut only between characters, never inside one.
        if (out.size() >= kMaxLineBytes)
            break;
        const utf8::Decoded c = utf8::decode(text, i);
        const auto byte = static_cast<unsigned char>(text[i]);
        // A byte that is no part of well-formed UTF-8 is shown alone, as its value: a lone
        // 0x9B is a control sequence to an 8-bit terminal.
        if (!printable(c))
            appendEscaped(out, c, byte);
        else
            out.append(text.substr(i, c.length));
        i += c.length == 0 ? 1 : c.length;
    }
    if (i < text.size())
        out += " ... [" + std::to_string(text.size() - i) + " more bytes left out]";
    return out;
}

int Log::addSink(Sink sink) {
    // Ids count up and are not handed out again after a removal.
    m_sinks.emplace_back(m_nextSink, std::move(sink));
    return m_nextSink++;
}

void Log::removeSink(int id) {
    std::erase_if(m_sinks, [id](auto& s) { return s.first == id; });
}

// The search runs over cleaned text, so a line break has to be looked for in its escaped form.
bool Log::contains(std::string_view text, LogLevel level) const {
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    });
}

bool Log::contains(std::string_view text) const {
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

} // namespace engine
