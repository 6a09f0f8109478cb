// ConnectionStream: one client connection as the HTTP library reads and writes it, with the
// reference server's time limits.
//
// Reading: every request must arrive whole before its deadline (startRequest), however the
// client spaces its bytes. Writing: an answer is gathered and sent with one write by flush(),
// so its header and body never wait apart for the client's delayed acknowledgement.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <httplib.h>

namespace server {

class ConnectionStream : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    // `fd` stays owned by the caller.
    ConnectionStream(int fd, std::chrono::milliseconds writeTimeout);

    // The next request must have arrived whole by `deadline`.
    void startRequest(Clock::time_point deadline) {
        m_readDeadline = deadline;
        m_readFailed = false;
    }
    // True when a read of the current request met its deadline or the connection's end: the
    // request is lost, and so is the framing of anything after it.
    bool readFailed() const { return m_readFailed; }
    // Waits until request bytes are there (true), the connection closed or `idleUntil` passed
    // (false). Returns early, false, once `stopping()` says so; it is asked every few ms.
    bool waitForRequest(Clock::time_point idleUntil, const std::function<bool()>& stopping);
    // Sends what the answer wrote, in as few writes as the socket takes (one, for every answer
    // this server gives). False when the client did not take it within the write timeout.
    bool flush();

    bool is_readable() const override;
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_fd; }

  private:
    // Waits for `events` on the socket until `until`; false when it passed first.
    bool waitFor(short events, Clock::time_point until) const;
    bool fillBuffer(Clock::time_point until);

    static constexpr std::chrono::milliseconds kStopCheckMs{20};
    static constexpr std::size_t kReadBufferBytes = 4096;

    int m_fd;
    std::chrono::milliseconds m_writeTimeout;
    Clock::time_point m_readDeadline = Clock::now();
    char m_buffer[kReadBufferBytes];
    std::size_t m_bufferedFrom = 0;
    std::size_t m_bufferedTo = 0;
    bool m_closed = false;
    bool m_readFailed = false;
    std::string m_answer;
};

}  // namespace server
