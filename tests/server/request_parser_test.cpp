// The request parser on its own: what it keeps of a request, however the bytes are split, and
// the status of each refusal. (The refusals over a socket are in server_limits_test.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "server/request_parser.h"

namespace server {
namespace {

// The lower-case "origin" makes the tests cover header names matched without regard to case, and
// "Connection: close" overrides the HTTP/1.1 default of keeping the connection open.
const std::string kPreflight =
    "OPTIONS /wingbeat/Web/Api.php?method=getUserInfo&uid=7 HTTP/1.1\r\n"
    "Host: 127.0.0.1:8765\r\n"
    "origin: http://localhost:8080\r\n"
    "Access-Control-Request-Method: GET\r\n"
    "Connection: close\r\n"
    "\r\n";

// Feeds `bytes` in pieces of `piece` bytes, keeping what the parser did not use, as a
// connection does; the bytes left over after the request.
std::string feedInPieces(RequestParser& parser, const std::string& bytes, std::size_t piece) {
    std::string pending;
    std::size_t at = 0;
    // Stops at Done or Refused, but also when the bytes run out with the parser still at NeedMore,
    // so callers check the state themselves.
    while (parser.state() == RequestParser::State::NeedMore && at < bytes.size()) {
        pending += bytes.substr(at, piece);
        at += piece;
        // feed() returns how many bytes it used; the rest stay at the front of `pending` and are
        // offered again with the next piece joined on.
        pending.erase(0, parser.feed(pending.data(), pending.size()));
    }
    // What is left over has two parts: bytes fed but not used, then bytes never fed. The guard
    // matters because `at` can overshoot: 10 bytes in pieces of 4 leave it at 12, and substr(12)
    // would throw.
    return pending + (at < bytes.size() ? bytes.substr(at) : "");
}

TEST(RequestParserTest, KeepsWhatTheAnswerNeedsHoweverTheBytesAreSplit) {
    ServerLimits limits;
    // Pieces of 1 split every CRLF, while 4096 hands over the whole request and the start of the
    // next in a single feed.
    for (std::size_t piece : {1u, 2u, 7u, 64u, 4096u}) {
        SCOPED_TRACE(piece);
        RequestParser parser(limits);
        const std::string rest = feedInPieces(parser, kPreflight + "GET /next", piece);
        ASSERT_EQ(parser.state(), RequestParser::State::Done);
        const ParsedRequest& request = parser.request();
        EXPECT_EQ(request.method, "OPTIONS");
        EXPECT_EQ(request.target, "/wingbeat/Web/Api.php?method=getUserInfo&uid=7");
        // Major and minor digits as one number: 11 for HTTP/1.1, 10 for HTTP/1.0.
        EXPECT_EQ(request.version, 11);
        EXPECT_TRUE(request.hasOrigin);
        EXPECT_EQ(request.origin, "http://localhost:8080");
        EXPECT_EQ(request.preflightMethod, "GET");
        EXPECT_FALSE(request.keepAlive);
        EXPECT_EQ(rest, "GET /next");
    }
}

TEST(RequestParserTest, ResetReadsTheNextRequestAfresh) {
    ServerLimits limits;
    RequestParser parser(limits);
    feedInPieces(parser, kPreflight, 4096);
    parser.reset();
    // Differs from kPreflight in each field checked below, so a value surviving reset() shows.
    // HTTP/1.0 closes by default, so keepAlive can only come from the header.
    const std::string plain = "GET /Web/Time.php HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
    EXPECT_EQ(parser.feed(plain.data(), plain.size()), plain.size());
    ASSERT_EQ(parser.state(), RequestParser::State::Done);
    EXPECT_EQ(parser.request().method, "GET");
    EXPECT_FALSE(parser.request().hasOrigin);
    EXPECT_EQ(parser.request().preflightMethod, "");
    EXPECT_EQ(parser.request().version, 10);
    EXPECT_TRUE(parser.request().keepAlive);
}

TEST(RequestParserTest, AHeaderOfExactlyTheLimitIsReadWithTheBodyAfterIt) {
    ServerLimits limits;
    const std::string start = "GET /Web/Time.php HTTP/1.1\r\nContent-Length: 4\r\nX: ";
    // `start` is 50 bytes and the closing "\r\n\r\n" 4, so the filler is the limit less 54. The
    // request line and blank line count towards the limit. A limit under 54 would wrap the
    // unsigned subtraction.
    const std::string header =
        start + std::string(limits.maxHeaderBytes - start.size() - 4, 'x') + "\r\n\r\n";
    ASSERT_EQ(header.size(), limits.maxHeaderBytes);
    for (const std::string& extra : {std::string(), std::string("y")}) {
        SCOPED_TRACE(extra.size());
        RequestParser parser(limits);
        // The extra "y" goes in at byte 50, the start of X's value, making the header one byte too
        // long and leaving the rest well formed.
        const std::string bytes = extra.empty() ? header + "bodyNEXT"
                                                : header.substr(0, 50) + extra + header.substr(50);
        const std::size_t used = parser.feed(bytes.data(), bytes.size());
        if (extra.empty()) {
            ASSERT_EQ(parser.state(), RequestParser::State::Done);
            // The four bytes of "body" count as used, so only what follows them remains.
            EXPECT_EQ(bytes.substr(used), "NEXT");
        } else {
            EXPECT_EQ(parser.state(), RequestParser::State::Refused);
            EXPECT_EQ(parser.refusalStatus(), 431);
        }
    }
}

TEST(RequestParserTest, RefusalsSayWhichLimitWithTheirStatus) {
    ServerLimits limits;
    limits.maxHeaderLines = 2;
    limits.maxBodyBytes = 8;
    struct Case {
        std::string bytes;
        int status;
        const char* reason;
    };
    const std::string get = "GET / HTTP/1.1\r\n";
    // With these limits a third header line is one too many, and a body of 9 is refused from its
    // announced length or chunk size alone, before any body byte arrives. A repeated
    // Content-Length is refused even when both values agree.
    const Case cases[] = {
        {get + "A: 1\r\nB: 2\r\nC: 3\r\n\r\n", 431, "too many header lines"},
        {get + "Content-Length: 9\r\n\r\n", 413, "body too large"},
        {get + "Transfer-Encoding: chUNked\r\n\r\n9\r\n", 413, "body too large"},
        {get + "Content-Length: 1\r\nContent-Length: 1\r\n\r\n", 400,
         "more than one Content-Length"},
        {get + "Transfer-Encoding: gzip, chunked\r\n\r\n", 400,
         "a transfer coding other than chunked"},
        {"GET /" + std::string(limits.maxRequestLineBytes, 'a') + " HTTP/1.1\r\n\r\n", 414,
         "request line too long"},
        {get + "X: " + std::string(limits.maxHeaderBytes, 'x') + "\r\n\r\n", 431,
         "header too large"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters because the last two cases carry filler as long as a whole limit.
        SCOPED_TRACE(c.bytes.substr(0, 80));
        RequestParser parser(limits);
        feedInPieces(parser, c.bytes, 4096);
        ASSERT_EQ(parser.state(), RequestParser::State::Refused);
        EXPECT_EQ(parser.refusalStatus(), c.status);
        EXPECT_EQ(parser.refusalReason(), c.reason);
    }
}

}  // namespace
}  // namespace server
