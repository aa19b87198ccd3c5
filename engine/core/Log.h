#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

/// The engine's plain-text log. Lines go to stderr (unless muted) and to every sink.
class Log final {
public:
    using Sink = std::function<void(const LogLine&)>;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    /// Adds a sink; returns its id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);
    void setEcho(bool echo) { m_echo = echo; }

    /// Every line written so far (tests and `print-log` read it).
    const std::vector<LogLine>& lines() const { return m_lines; }
    bool contains(std::string_view text, LogLevel level) const;
    bool contains(std::string_view text) const;
    void clear() { m_lines.clear(); }

private:
    std::vector<LogLine> m_lines;
    std::vector<std::pair<int, Sink>> m_sinks;
    int m_nextSink = 1;
    bool m_echo = true;
};

const char* levelName(LogLevel level);

} // namespace engine
