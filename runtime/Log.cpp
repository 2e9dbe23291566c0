/*
 * Drops a line below the minimum level, then hands it to the installed sink or, with no sink set,
 * prints it to standard error.
 */
#include "runtime/Log.h"

#include <cstdio>
#include <utility>

namespace hx {
namespace {
Log::Sink& CurrentSink() {
    // Built on first use, so logging also works from another file's static initialisers.
    static Log::Sink sink;
    return sink;
}
LogLevel& MinLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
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

void Log::Write(LogLevel level, const std::string& msg) {
    if (static_cast<int>(level) < static_cast<int>(MinLevel())) return;
    if (CurrentSink()) {
        CurrentSink()(level, msg);
        return;
    }
    std::fprintf(stderr, "hexrise [%s] %s\n", LevelName(level), msg.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
    // The caller gets the old sink and can pass it back later.
    return std::exchange(CurrentSink(), std::move(sink));
}

void Log::SetMinLevel(LogLevel level) {
    MinLevel() = level;
}

}  // namespace hx
