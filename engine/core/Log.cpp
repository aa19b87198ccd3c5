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
    if (m_lines.size() >= kCap)
        m_lines.erase(m_lines.begin(), m_lines.begin() + kCap / 2);
    m_lines.push_back({level, std::string(text)});
    if (m_echo)
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(text.size()), text.data());
    auto sinks = m_sinks;
    for (auto& [id, sink] : sinks)
        sink(m_lines.back());
}

int Log::addSink(Sink sink) {
    m_sinks.emplace_back(m_nextSink, std::move(sink));
    return m_nextSink++;
}

void Log::removeSink(int id) {
    std::erase_if(m_sinks, [id](auto& s) { return s.first == id; });
}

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
