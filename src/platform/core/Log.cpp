/*
 * Routes each message through Log::Write, which hands it to the installed sink or, without one,
 * prints it to stderr. LogCapture installs itself as the sink on construction and puts the earlier
 * one back on destruction, so nested captures must end in reverse order of creation.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace podium {

namespace {
Log::Sink& CurrentSink() {
    // Built on first call, so logging works even from another file's static initialisers.
    static Log::Sink sink;
    return sink;
}
LogLevel s_MinimumLevel = LogLevel::Info;

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}
} // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    // A sink receives lines of every level; the minimum level filters only the stderr path.
    if (const Sink& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    if (level < s_MinimumLevel) return;
    // The explicit precision is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetMinimumLevel(LogLevel level) { s_MinimumLevel = level; }

LogCapture::LogCapture() {
    m_Previous = Log::SetSink([this](LogLevel level, std::string_view text) {
        m_Lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(m_Previous)); }

bool LogCapture::Contains(std::string_view fragment) const {
    for (const Line& line : m_Lines)
        if (line.Text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int count = 0;
    for (const Line& line : m_Lines) count += line.Level == level ? 1 : 0;
    return count;
}

} // namespace podium
