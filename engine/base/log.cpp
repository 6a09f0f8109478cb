/*
 * Formats each line into a stack buffer, then delivers it under one mutex either to the installed
 * sink or to the default destination. The shown level filters only the desktop default, so a sink
 * gets every line. The sink, the log file and the level live in function-local statics, made on
 * first use, so logging works even during static initialisation.
 */
#include "engine/base/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/base/log_file.h"

#ifdef STAGE_ANDROID_LOG
#include <android/log.h>
#endif

namespace stage {
namespace {

// Lines longer than this are cut; the log is for people, not for data.
constexpr std::size_t kMaxLineBytes = 4096;
// Names the shown level for every program that logs, without an option of its own.
constexpr const char* kLevelVariable = "WINGBEAT_LOG";

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& sink() {
    static LogSink current;
    return current;
}

std::unique_ptr<LogFile>& logFile() {
    static std::unique_ptr<LogFile> current;
    return current;
}

LogLevel levelFromEnvironment() {
    const char* name = std::getenv(kLevelVariable);
    if (!name || !*name)
        return LogLevel::Warning;
    if (const auto level = parseLogLevel(name))
        return *level;
    // Printed directly: a call to logWarning here would need the shown level, which is still being
    // initialised.
    std::fprintf(stderr, "%s=%s: expected debug, warning or error; showing warnings\n",
                 kLevelVariable, name);
    return LogLevel::Warning;
}

std::atomic<LogLevel>& shownLevel() {
    // The environment is read once, at first use. The level is atomic because it is set and read
    // without the mutex.
    static std::atomic<LogLevel> level{levelFromEnvironment()};
    return level;
}

void writeDefault(LogLevel level, const std::string& line) {
#ifdef STAGE_ANDROID_LOG
    const int priority = level == LogLevel::Error     ? ANDROID_LOG_ERROR
                         : level == LogLevel::Warning ? ANDROID_LOG_WARN
                                                      : ANDROID_LOG_DEBUG;
    __android_log_write(priority, "wingbeat", line.c_str());
#else
    // Relies on the enumerators being declared from least to most severe.
    if (level < shownLevel().load())
        return;
    std::fprintf(stderr, "%s\n", line.c_str());
    if (logFile())
        logFile()->write(level, line);
#endif
}

void emit(LogLevel level, const char* format, va_list args) {
    char buffer[kMaxLineBytes];
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (length < 0)
        return;
    // vsnprintf returns the full length even when it cut the text: a line of 5000 bytes keeps
    // 4095, the last byte of the buffer being the terminator.
    std::string line(buffer,
                     std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
    // Held while the sink runs, so lines from several threads do not interleave. The mutex is not
    // recursive: a sink must not log or call setLogSink or setLogFile.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sink()) {
        sink()(level, line);
    } else {
        writeDefault(level, line);
    }
}

}  // namespace

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Debug, format, args);
    va_end(args);
}

void logWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Warning, format, args);
    va_end(args);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Error, format, args);
    va_end(args);
}

void setLogSink(LogSink newSink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(newSink);
}

void setShownLogLevel(LogLevel lowest) {
    shownLevel().store(lowest);
}

LogLevel shownLogLevel() {
    return shownLevel().load();
}

void setLogFile(std::unique_ptr<LogFile> file) {
    // Taken so that the old file is not destroyed while another thread writes to it.
    std::lock_guard<std::mutex> lock(sinkMutex());
    logFile() = std::move(file);
}

std::optional<LogLevel> parseLogLevel(std::string_view name) {
    if (name == "debug")
        return LogLevel::Debug;
    if (name == "warning")
        return LogLevel::Warning;
    if (name == "error")
        return LogLevel::Error;
    return std::nullopt;
}

}  // namespace stage
