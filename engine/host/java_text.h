// Text between the game (UTF-8) and Java (UTF-16).
//
// JNI's own "UTF" functions speak a modified UTF-8 that differs for U+0000 and for characters
// beyond U+FFFF, and NewStringUTF has undefined behaviour on bytes that are not valid modified
// UTF-8. Texts from outside (server links, share data, purchase results) may hold anything, so
// the bridge converts through UTF-16 itself: malformed input becomes U+FFFD, never a crash.
#pragma once

#include <string>
#include <string_view>

namespace stage {

// Decodes UTF-8; each malformed, overlong, surrogate or out-of-range sequence becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
// Encodes UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace stage
