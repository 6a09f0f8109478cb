// Binary property lists ("bplist00"), the other form sheet packers and their platforms save
// sheets in, turned into the XML property list the sheet reader reads.
//
// The file is a header, the objects, a table of their offsets and a 32-byte trailer that says
// how wide offsets and references are, how many objects there are, which one is the top and
// where the table is. Every offset, count and reference is checked against the file before it
// is used; nesting is capped, and so is the work a file can ask for (a small file whose
// containers share children could otherwise expand without end).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stage {

// True when `bytes` starts with the binary property list's magic, "bplist00".
bool isBinaryPlist(std::string_view bytes);

// The same property list as XML text (<plist version="1.0">...</plist>). Nothing, with
// `problem` saying what and where, when the file is malformed or holds what an XML property
// list cannot (a null, a set, a keyed archive's reference, a dictionary key that is no string).
std::optional<std::string> binaryPlistToXml(std::string_view bytes, std::string& problem);

// Bounds on what one file may ask for.
constexpr std::size_t kMaxPlistObjects = 1u << 20;
constexpr int kMaxPlistDepth = 64;
// Objects written out, counting a shared child each time it is reached, and the XML they make
// (a little more: the check comes before each object).
constexpr std::size_t kMaxPlistObjectsWritten = 1u << 20;
constexpr std::size_t kMaxPlistXmlBytes = 64u << 20;

}  // namespace stage
