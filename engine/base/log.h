// The engine's log: debug, warning and error lines, printf-style.
//
// Lines go to stderr on the desktop (and, once a host gives it one, to a log file) and to the
// platform log on Android (built with STAGE_ANDROID_LOG defined). A normal run is quiet: only
// warnings and errors show unless the shown level is lowered, by a host option or by the
// environment variable WINGBEAT_LOG ("debug", "warning" or "error"). Tests and the headless
// runner can capture every line, whatever the shown level, with setLogSink. Logging never stops
// the program.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace stage {

enum class LogLevel { Debug, Warning, Error };

class LogFile;

// Receives every log line (without a trailing newline). Called on the thread that logged.
using LogSink = std::function<void(LogLevel, std::string_view line)>;

void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the destination of log lines; an empty sink restores the default (stderr and the log
// file, or the platform log). Set it before other threads log.
void setLogSink(LogSink sink);

// The lowest level the default destination shows. Default: WINGBEAT_LOG's level when that
// variable names one, otherwise Warning.
void setShownLogLevel(LogLevel lowest);
LogLevel shownLogLevel();

// Every shown line also goes to `file`, from now until the next call; null closes it.
void setLogFile(std::unique_ptr<LogFile> file);

// "debug", "warning" or "error"; nothing for any other text.
std::optional<LogLevel> parseLogLevel(std::string_view name);

}  // namespace stage

// Writes the assertion-style error line "FILE function:FUNCTION line:LINE" for the call site.
#define STAGE_LOG_ASSERT_LINE() \
    ::stage::logError("%s function:%s line:%d", __FILE__, __func__, __LINE__)
