/*
 * Formats each request as one line in memory and writes the gathered lines together, once add()
 * has filled kFlushBytes or when flush() is called. No lock guards the buffer, so a log must stay
 * with one thread.
 */
#include "server/request_log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace server {
namespace {

// An empty field (a request refused before its line was read) shows as "-".
void appendPrintable(std::string& out, const std::string& text) {
    if (text.empty())
        out += '-';
    for (unsigned char c : text) {
        // The backslash is escaped too: a client sending the four characters \x0a is logged as
        // \x5cx0a, distinct from a real newline.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
}

}  // namespace

void RequestLog::add(std::time_t when, const std::string& client, const std::string& method,
                     const std::string& target, int status, std::size_t bodyBytes) {
    if (m_fd < 0)
        return;
    std::tm utc{};
    gmtime_r(&when, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    m_lines += stamp;
    m_lines += ' ';
    appendPrintable(m_lines, client);
    m_lines += ' ';
    appendPrintable(m_lines, method);
    m_lines += ' ';
    appendPrintable(m_lines, target);
    m_lines += " -> " + std::to_string(status) + " (" + std::to_string(bodyBytes) + " bytes)\n";
    if (m_lines.size() >= kFlushBytes)
        flush();
}

void RequestLog::flush() {
    std::size_t written = 0;
    // write() may take only part of the text, so the loop resumes after the bytes already
    // accepted.
    while (written < m_lines.size()) {
        const ssize_t n = ::write(m_fd, m_lines.data() + written, m_lines.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;  // a log that cannot be written costs no request its answer
        written += static_cast<std::size_t>(n);
    }
    // Also reached after a failed write: the rest is dropped, so the buffer cannot grow without
    // end.
    m_lines.clear();
}

}  // namespace server
