// The two parts of a URL's authority that the engine and its hosts check before a URL is used:
// a plain host name or IPv4 address, and a port. Nothing here resolves or connects.
#pragma once

#include <string_view>

namespace stage {

// Letters, digits, '.' and '-', neither starting nor ending with '.' or '-' ("127.0.0.1",
// "example.com"); false for an empty text.
bool isUrlHost(std::string_view host);

// Decimal digits for 1..65535, at most five of them.
bool isUrlPort(std::string_view port);

}  // namespace stage
