#pragma once

#include <functional>
#include <string>

namespace hx {

enum class LogLevel { Info, Warning, Error };

// The game's diagnostic log. Lines carry no behaviour; by default they go to
// standard error. Tests and the front end may install their own sink.
class Log {
  public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(const std::string& msg) { Write(LogLevel::Info, msg); }
    static void Warning(const std::string& msg) { Write(LogLevel::Warning, msg); }
    static void Error(const std::string& msg) { Write(LogLevel::Error, msg); }
    static void Write(LogLevel level, const std::string& msg);

    // Replaces the sink; an empty sink restores the default. Returns the old one.
    static Sink SetSink(Sink sink);
    // Lines below this level are dropped (Info by default).
    static void SetMinLevel(LogLevel level);
    static const char* LevelName(LogLevel level);
};

}  // namespace hx
