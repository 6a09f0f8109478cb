#include "engine/base/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#ifdef STAGE_ANDROID_LOG
#include <android/log.h>
#endif

namespace stage {
namespace {

// Lines longer than this are cut; the log is for people, not for data.
constexpr std::size_t kMaxLineBytes = 4096;

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& sink() {
    static LogSink current;
    return current;
}

std::atomic<bool> g_debugVisible{true};

void writeDefault(LogLevel level, const std::string& line) {
#ifdef STAGE_ANDROID_LOG
    __android_log_write(level == LogLevel::Error ? ANDROID_LOG_ERROR : ANDROID_LOG_DEBUG,
                        "wingbeat", line.c_str());
#else
    if (level == LogLevel::Debug && !g_debugVisible.load())
        return;
    std::fprintf(stderr, "%s\n", line.c_str());
#endif
}

void emit(LogLevel level, const char* format, va_list args) {
    char buffer[kMaxLineBytes];
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (length < 0)
        return;
    std::string line(buffer,
                     std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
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

void setDebugLogVisible(bool visible) {
    g_debugVisible.store(visible);
}

}  // namespace stage
