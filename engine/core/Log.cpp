/*
 * Cleans each line once, then stores it, echoes it to stderr and hands it to the sinks, in that
 * order. Stored lines, echo and sinks therefore show the same text. The store is bounded, so
 * positions and references into it do not last.
 */
#include "engine/core/Log.h"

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

std::string Log::clean(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), kMaxLineBytes) + 40);
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Cut only before the first byte of a character, never inside one.
        if ((c & 0xC0) != 0x80 && out.size() >= kMaxLineBytes)
            break;
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) { // a C1 control character in UTF-8
            out += "\\u00";
            out += kHex[next >> 4];
            out += kHex[next & 15];
            ++i;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    // The count is of input bytes, not escaped ones: 5000 plain letters keep 4096 and report 904.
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
