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
/// Text in a line often comes from outside (config keys, file contents, server replies), so
/// every line is made safe here, in one place: what is not printable UTF-8 text is escaped
/// (control characters "\n", "\x1b", "\u0085"; a byte of no well-formed character, such as
/// a lone 0x9B, "\x9b"; line separators and bidirectional controls "\u202e"), so a line is
/// always one line that reads as its bytes, and a line longer than kMaxLineBytes is cut with
/// a marker saying how many bytes were left out.
class Log final {
public:
    using Sink = std::function<void(const LogLine&)>;
    static constexpr size_t kMaxLineBytes = 4096;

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

    /// The text as a line is written: escaped and cut as above.
    static std::string clean(std::string_view text);

private:
    std::vector<LogLine> m_lines;
    std::vector<std::pair<int, Sink>> m_sinks;
    int m_nextSink = 1;
    bool m_echo = true;
};

const char* levelName(LogLevel level);

} // namespace engine
