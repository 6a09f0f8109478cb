/*
 * Appends stamped lines to a file and keeps its size near a cap by renaming the full file to the
 * same path plus ".1" and starting afresh. open() makes the folder, opens the file and rotates it
 * at once if it is already full; write() rotates before a line that would not fit. The size is
 * read when the file is opened and counted on from there. Problems go straight to stderr, since
 * the log calls write() with its mutex held and logging again would deadlock.
 */
#include "engine/base/log_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace stage {
namespace {

namespace fs = std::filesystem;

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "";
}

// "YYYY-MM-DD HH:MM:SS", local time.
std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

std::unique_ptr<LogFile> LogFile::open(const std::string& path, std::size_t capBytes) {
    std::unique_ptr<LogFile> file(new LogFile(path, capBytes));
    std::error_code error;
    const fs::path folder = fs::path(path).parent_path();
    // A bare file name has no parent and needs no folder. A folder that already exists is not an
    // error.
    if (!folder.empty())
        fs::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "log file %s: cannot make its folder (%s)\n", path.c_str(),
                     error.message().c_str());
        return nullptr;
    }
    if (!file->reopen())
        return nullptr;
    if (file->m_bytes >= capBytes)
        file->rotate();
    return file;
}

std::string LogFile::defaultPath() {
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is invalid by the base-directory rules and is ignored.
    if (stateHome && stateHome[0] == '/')
        return (fs::path(stateHome) / "wingbeat" / "wingbeat.log").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return (fs::path(home) / ".local" / "state" / "wingbeat" / "wingbeat.log").string();
    // Empty when neither variable gives a usable folder.
    return {};
}

LogFile::LogFile(std::string path, std::size_t capBytes)
    : m_path(std::move(path)), m_capBytes(capBytes) {}

bool LogFile::reopen() {
    m_file.reset(std::fopen(m_path.c_str(), "a"));
    if (!m_file) {
        std::fprintf(stderr, "log file %s: cannot be opened (%s)\n", m_path.c_str(),
                     std::strerror(errno));
        return false;
    }
    std::error_code error;
    const auto size = fs::file_size(m_path, error);
    // Append mode keeps earlier content, so the count starts from the size on disk.
    m_bytes = error ? 0 : static_cast<std::size_t>(size);
    return true;
}

void LogFile::rotate() {
    // The stream is let go before the rename; otherwise it would keep writing to the renamed file.
    m_file.reset();
    std::error_code error;
    fs::rename(m_path, m_path + ".1", error);
    // If the old log cannot be kept aside it is deleted, so that the new one can still start
    // empty.
    if (error)
        fs::remove(m_path, error);
    reopen();
}

void LogFile::write(LogLevel level, std::string_view line) {
    // After a failed reopen there is no stream, and lines are dropped.
    if (!m_file)
        return;
    const std::string head = timeStamp() + " " + levelName(level) + ": ";
    const std::size_t lineBytes = head.size() + line.size() + 1;
    // With a cap of 100 and 80 bytes written, a 30-byte line rotates first. An empty file takes a
    // line of any length, as rotating would not make more room.
    if (m_bytes > 0 && m_bytes + lineBytes > m_capBytes) {
        rotate();
        if (!m_file)
            return;
    }
    std::fwrite(head.data(), 1, head.size(), m_file.get());
    std::fwrite(line.data(), 1, line.size(), m_file.get());
    std::fputc('\n', m_file.get());
    // Flushed per line: the lines a crash leaves behind are the ones that explain it.
    std::fflush(m_file.get());
    m_bytes += lineBytes;
}

}  // namespace stage
