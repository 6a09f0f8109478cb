// Whatever bytes a client sends, however they are split, the request parser finishes with a
// request within the limits or refuses with one of its statuses, and a request is read the same
// in pieces as whole. The first byte chooses the size of the pieces.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/request_parser.h"

namespace {

struct Outcome {
    server::RequestParser::State state;
    std::string method;
    std::string target;
    int status;
};

// Feeds `bytes` in pieces of `piece`, keeping what the parser left, as a connection does.
Outcome parse(const server::ServerLimits& limits, const std::string& bytes, std::size_t piece) {
    server::RequestParser parser(limits);
    std::string pending;
    std::size_t used = 0;
    for (std::size_t at = 0;
         at < bytes.size() && parser.state() == server::RequestParser::State::NeedMore;
         at += piece) {
        pending += bytes.substr(at, piece);
        const std::size_t n = parser.feed(pending.data(), pending.size());
        if (n > pending.size())
            std::abort();  // used more than it was given
        pending.erase(0, n);
        used += n;
    }
    if (used > bytes.size())
        std::abort();
    return {parser.state(), parser.request().method, parser.request().target,
            parser.refusalStatus()};
}

void check(const server::ServerLimits& limits, const Outcome& outcome) {
    using State = server::RequestParser::State;
    if (outcome.state == State::Done &&
        (outcome.method.empty() ||
         outcome.method.size() + outcome.target.size() > limits.maxRequestLineBytes)) {
        std::abort();
    }
    if (outcome.state == State::Refused && outcome.status != 400 && outcome.status != 413 &&
        outcome.status != 414 && outcome.status != 431) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    server::ServerLimits limits;
    limits.maxRequestLineBytes = 256;
    limits.maxHeaderBytes = 1024;
    limits.maxHeaderLines = 16;
    limits.maxBodyBytes = 256;
    const std::size_t piece = data[0] == 0 ? 1 : data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const Outcome whole = parse(limits, bytes, bytes.size() + 1);
    const Outcome pieces = parse(limits, bytes, piece);
    check(limits, whole);
    check(limits, pieces);
    // A fault in bytes not yet ended may be seen sooner in pieces than whole, but a request
    // read whole is read the same in pieces.
    using State = server::RequestParser::State;
    if ((whole.state == State::Done || pieces.state == State::Done) &&
        (whole.state != pieces.state || whole.method != pieces.method ||
         whole.target != pieces.target)) {
        std::abort();
    }
    return 0;
}
