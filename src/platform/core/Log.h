#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace podium {

enum class LogLevel { Info, Warning, Error };

// The engine's log: lines go to stderr (and to a capture hook that tests install).
// Development-only lines go through PODIUM_DEV_LOG, which release builds compile out.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Replaces the output; an empty sink restores stderr. Returns the previous sink.
    static Sink SetSink(Sink sink);
    // Lines below this level are dropped (the headless simulator keeps only warnings).
    static void SetMinimumLevel(LogLevel level);
};

// Captures log lines for the lifetime of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    struct Line { LogLevel Level; std::string Text; };
    const std::vector<Line>& Lines() const { return m_Lines; }
    bool Contains(std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { m_Lines.clear(); }
private:
    std::vector<Line> m_Lines;
    Log::Sink m_Previous;
};

} // namespace podium

#if PODIUM_DEVELOPMENT
#define PODIUM_DEV_LOG(message) ::podium::Log::Info(message)
#else
#define PODIUM_DEV_LOG(message) ((void)0)
#endif
