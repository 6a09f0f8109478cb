// Which links the desktop host hands to the system's opener: plain http and https URLs only.
#pragma once

#include <cstddef>
#include <string_view>

namespace wingbeat {

// True for "http://" or "https://" (any case), a host name of letters, digits, dots and hyphens
// with an optional port, and a path, query and fragment of URL characters with well-formed
// %-escapes. Refused: other schemes, user names, blanks, control and non-ASCII bytes, and the
// characters a shell acts on (' " ` $ ; ( ) | < > \ { } ^), which a share link percent-encodes.
bool isOpenableWebLink(std::string_view url);

// Longest link the host opens, in bytes.
inline constexpr std::size_t kMaxWebLinkBytes = 2048;

}  // namespace wingbeat
