#pragma once
// The engine log: information, warning and error lines. Sinks receive every line; the console sink is
// installed by default and tests swap in a capturing sink to assert exact texts.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class LogLevel { Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Sinks: the console sink is present unless removed; sinks are not owned.
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    static void SetConsoleEnabled(bool enabled);

    // Error lines written so far: a caller compares two readings to learn whether a call it made logged its
    // own error line (so that one fault gives one line).
    static std::uint64_t ErrorCount();
};

// Captures lines for tests; while one is alive the console stays quiet unless `echo` is set.
class LogCapture : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
        bool operator==(const Line&) const = default;
    };

    explicit LogCapture(bool echo = false);
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(LogLevel level, std::string_view text) override;

    const std::vector<Line>& Lines() const { return lines; }
    std::vector<std::string> Texts(LogLevel level) const;  // texts of one level, in order
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear() { lines.clear(); }

private:
    std::vector<Line> lines;
    bool echo;
};

const char* ToString(LogLevel level);

// Readable test failures.
inline std::ostream& operator<<(std::ostream& out, const LogCapture::Line& line) {
    return out << ToString(line.level) << ": " << line.text;
}

}  // namespace Platform
