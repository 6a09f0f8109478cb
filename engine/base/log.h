// The engine's log: a debug and an error level, printf-style.
//
// Lines go to stderr on the desktop and to the platform log on Android (built with
// STAGE_ANDROID_LOG defined). Tests and the headless runner can capture every line with
// setLogSink. Logging never stops the program.
#pragma once

#include <functional>
#include <string_view>

namespace stage {

enum class LogLevel { Debug, Error };

// Receives every log line (without a trailing newline). Called on the thread that logged.
using LogSink = std::function<void(LogLevel, std::string_view line)>;

void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the destination of log lines; an empty sink restores the default (stderr or the
// platform log). Set it before other threads log.
void setLogSink(LogSink sink);
// Hides debug lines from the default destination (error lines always show). Default: shown.
void setDebugLogVisible(bool visible);

}  // namespace stage

// Writes the assertion-style error line "FILE function:FUNCTION line:LINE" for the call site.
#define STAGE_LOG_ASSERT_LINE() \
    ::stage::logError("%s function:%s line:%d", __FILE__, __func__, __LINE__)
