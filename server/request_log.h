// RequestLog: one line per request, "UTC-TIME CLIENT METHOD TARGET -> STATUS (N bytes)", gathered
// by one loop of the server and written in whole lines, so lines of different loops never
// interleave and a busy server makes one write for many requests. Bytes of a request that are not
// printable ASCII are written as \xNN, so a request cannot forge lines or drive a terminal.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

namespace server {

class RequestLog {
  public:
    // Writes to `fd` (not owned); -1 logs nothing.
    explicit RequestLog(int fd) : m_fd(fd) {}
    ~RequestLog() { flush(); }
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void add(std::time_t when, const std::string& client, const std::string& method,
             const std::string& target, int status, std::size_t bodyBytes);
    // Writes what was gathered. The server calls it every tick of its sweep (at most 0.1 s late).
    void flush();

  private:
    // Gathered lines are written once they reach this, bytes, without waiting for the tick.
    static constexpr std::size_t kFlushBytes = 16 * 1024;

    int m_fd;
    std::string m_lines;
};

}  // namespace server
