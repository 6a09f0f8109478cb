#include "server/request_parser.h"

#include <algorithm>
#include <utility>

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

namespace server {
namespace {

namespace http = boost::beast::http;
using boost::beast::error_code;
using boost::beast::string_view;

// HTTP statuses of a refused request.
constexpr int kBadRequest = 400;
constexpr int kBodyTooLarge = 413;
constexpr int kRequestLineTooLong = 414;
constexpr int kHeaderTooLarge = 431;

// " HTTP/1.1" after the target.
constexpr std::size_t kVersionBytes = 9;

}  // namespace

// The library's strict parser, told what to keep. A limit of ours that it does not know (lines,
// request line, one Content-Length, no coding but chunked) ends the parse with a status of ours.
class RequestParser::Reader : public http::basic_parser<true> {
  public:
    explicit Reader(RequestParser& owner) : m_owner(owner) {
        header_limit(static_cast<std::uint32_t>(owner.m_limits.maxHeaderBytes));
        body_limit(static_cast<std::uint64_t>(owner.m_limits.maxBodyBytes));
        eager(true);  // read body bytes as they come, so none is kept
    }

    // Our own refusal, when a callback below ended the parse; 0 when the library's error holds.
    int ownStatus = 0;
    std::string ownReason;

  private:
    void refuse(error_code& ec, int status, std::string reason) {
        ownStatus = status;
        ownReason = std::move(reason);
        ec = http::error::bad_field;
    }

    void on_request_impl(http::verb, string_view method, string_view target, int version,
                         error_code& ec) override {
        if (method.size() + 1 + target.size() + kVersionBytes >
            m_owner.m_limits.maxRequestLineBytes) {
            return refuse(ec, kRequestLineTooLong, "request line too long");
        }
        ParsedRequest& request = m_owner.m_request;
        request.method.assign(method.data(), method.size());
        request.target.assign(target.data(), target.size());
        request.version = version;
    }

    void on_response_impl(int, string_view, int, error_code& ec) override {
        ec = http::error::bad_method;  // never called for a request parser
    }

    void on_field_impl(http::field name, string_view, string_view value,
                       error_code& ec) override {
        if (++m_lines > m_owner.m_limits.maxHeaderLines)
            return refuse(ec, kHeaderTooLarge, "too many header lines");
        ParsedRequest& request = m_owner.m_request;
        switch (name) {
            case http::field::content_length:
                // The library accepts repeats of one value; two lengths are a framing attack.
                if (m_sawContentLength)
                    return refuse(ec, kBadRequest, "more than one Content-Length");
                m_sawContentLength = true;
                break;
            case http::field::transfer_encoding:
                if (!boost::beast::iequals(value, "chunked"))
                    return refuse(ec, kBadRequest, "a transfer coding other than chunked");
                break;
            case http::field::origin:
                request.hasOrigin = true;
                request.origin.assign(value.data(), value.size());
                break;
            case http::field::access_control_request_method:
                request.preflightMethod.assign(value.data(), value.size());
                break;
            default:
                break;
        }
    }

    void on_header_impl(error_code&) override { m_owner.m_request.keepAlive = keep_alive(); }
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    std::size_t on_body_impl(string_view body, error_code&) override { return body.size(); }
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code&) override {
        return body.size();
    }
    void on_finish_impl(error_code&) override {}

    RequestParser& m_owner;
    std::size_t m_lines = 0;
    bool m_sawContentLength = false;
};

RequestParser::RequestParser(const ServerLimits& limits)
    : m_limits(limits), m_reader(std::make_unique<Reader>(*this)) {}

RequestParser::~RequestParser() = default;

void RequestParser::reset() {
    m_reader = std::make_unique<Reader>(*this);
    m_state = State::NeedMore;
    m_headerBytesUsed = 0;
    m_request = ParsedRequest{};
    m_refusalStatus = 0;
    m_refusalReason.clear();
}

void RequestParser::refuse(int status, std::string reason) {
    m_state = State::Refused;
    m_refusalStatus = status;
    m_refusalReason = std::move(reason);
}

std::size_t RequestParser::feed(const char* data, std::size_t size) {
    std::size_t used = 0;
    while (m_state == State::NeedMore && used < size) {
        const std::size_t step = feedOnce(data + used, size - used);
        if (step == 0)
            break;
        used += step;
    }
    return used;
}

std::size_t RequestParser::feedOnce(const char* data, std::size_t size) {
    // The header is held to its limit here, to the byte and however it is split: the
    // library's own count leaves the request line out.
    const bool inHeader = !m_reader->is_header_done();
    const std::size_t headerRoom = m_limits.maxHeaderBytes - m_headerBytesUsed;
    const std::size_t offered = inHeader ? std::min(size, headerRoom) : size;
    error_code ec;
    const std::size_t used = m_reader->put(boost::asio::const_buffer(data, offered), ec);
    if (inHeader)
        m_headerBytesUsed += std::min(used, headerRoom);
    if (ec == http::error::need_more) {
        if (inHeader && offered == headerRoom && !m_reader->is_header_done())
            refuse(kHeaderTooLarge, "header too large");
        return used;
    }
    if (ec) {
        if (m_reader->ownStatus != 0)
            refuse(m_reader->ownStatus, m_reader->ownReason);
        else if (ec == http::error::header_limit)
            refuse(kHeaderTooLarge, "header too large");
        else if (ec == http::error::body_limit)
            refuse(kBodyTooLarge, "body too large");
        else
            refuse(kBadRequest, ec.message());
        return used;
    }
    if (m_reader->is_done())
        m_state = State::Done;
    return used;
}

}  // namespace server
