/*
 * Sends each line to the console and then to the registered sinks, around one process-wide state
 * that holds the sink list, the console switches and the error count. The calls for the single
 * levels all go through Log::Write, which counts, prints and forwards. A LogCapture is itself a
 * sink, registered from construction to destruction.
 */
#include "platform/log/log.h"

#include <algorithm>
#include <cstdio>

namespace Platform {
namespace {

struct LogState {
    std::vector<LogSink*> sinks;
    int consoleMutes = 0;
    bool consoleEnabled = true;
    std::uint64_t errors = 0;
};

LogState& State() {
    // Built on first use, so a line logged during static initialisation already finds it ready.
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogLevel level) {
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

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

std::uint64_t Log::ErrorCount() {
    return State().errors;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    // Counted before the console test, so errors logged while the console is off or muted still
    // show in ErrorCount.
    if (level == LogLevel::Error) ++state.errors;
    if (state.consoleEnabled && state.consoleMutes == 0) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        // A string_view need not end in a null, so the precision bounds what is read.
        std::fprintf(out, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
    // Index loop: a sink may add or remove sinks while it writes.
    for (std::size_t i = 0; i < state.sinks.size(); ++i) state.sinks[i]->Write(level, text);
}

void Log::AddSink(LogSink* sink) {
    auto& sinks = State().sinks;
    // A second add of the same sink changes nothing; otherwise it would receive each line twice.
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end()) sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    auto& sinks = State().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetConsoleEnabled(bool enabled) {
    State().consoleEnabled = enabled;
}

LogCapture::LogCapture(bool echoLines) : echo(echoLines) {
    // A count, not a flag: with two quiet captures alive it is 2, and the console returns only
    // when both are gone.
    if (!echo) ++State().consoleMutes;
    Log::AddSink(this);
}

LogCapture::~LogCapture() {
    Log::RemoveSink(this);
    if (!echo) --State().consoleMutes;
}

void LogCapture::Write(LogLevel level, std::string_view text) {
    // Copies the text, since the view is only sure to be valid during this call.
    lines.push_back({level, std::string(text)});
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const Line& line : lines)
        if (line.level == level) out.push_back(line.text);
    return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const Line& line) { return line.level == level && line.text == text; });
}

}  // namespace Platform
