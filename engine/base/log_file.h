// LogFile: the log's lines kept on disk, kept small.
//
// Each line gets the local time and its level in front ("2026-12-24 20:31:07 warning: ...").
// When the file passes its cap it is renamed to PATH.1 (replacing an older one) and a new file
// starts, so the log never takes more than twice the cap on disk.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/log.h"

namespace stage {

// 256 KiB: thousands of lines, a few sessions of a verbose game.
inline constexpr std::size_t kLogFileCapBytes = 256 * 1024;

class LogFile {
  public:
    // Opens `path` for appending, making its folder first; null when that fails (the reason is
    // written to stderr, since the log cannot hold it). `capBytes` is the size that starts a
    // new file.
    static std::unique_ptr<LogFile> open(const std::string& path,
                                         std::size_t capBytes = kLogFileCapBytes);

    // "$XDG_STATE_HOME/wingbeat/wingbeat.log" when that variable holds an absolute path,
    // otherwise "~/.local/state/wingbeat/wingbeat.log"; empty when neither can be formed.
    static std::string defaultPath();

    // Appends one line; rotates first when it would pass the cap. Not thread-safe: the log
    // calls it under its own lock.
    void write(LogLevel level, std::string_view line);

    const std::string& path() const { return m_path; }

  private:
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    LogFile(std::string path, std::size_t capBytes);
    bool reopen();
    void rotate();

    std::string m_path;
    std::size_t m_capBytes;
    std::size_t m_bytes = 0;  // the size of the current file
    std::unique_ptr<std::FILE, CloseFile> m_file;
};

}  // namespace stage
