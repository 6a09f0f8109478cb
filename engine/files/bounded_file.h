// Reading a file named from outside (a command line, a tool's argument) with a size limit and a
// kind check, so that a folder, a device such as /dev/zero or a pipe is refused with a clear
// reason instead of being read as empty or read forever.
//
//   BoundedRead read = readBoundedFile(path, kMaxScriptBytes);
//   if (!read.contents) fail(path + ": " + read.error);
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace stage {

struct BoundedRead {
    std::optional<std::string> contents;
    // Why there are no contents, ready to follow "PATH: ": "no such file", "is a folder, not a
    // file", "is not a regular file", "is larger than N bytes", "cannot be read (REASON)".
    std::string error;
};

// The whole of the regular file at `path` when it holds at most `maxBytes` bytes. Opening never
// blocks (a pipe with no writer is refused like any other non-file), and the limit is checked
// while reading too, so a file that grows meanwhile cannot exceed it.
BoundedRead readBoundedFile(const std::string& path, std::size_t maxBytes);

// The same checks without reading: empty when the file could be read, else the reason.
std::string boundedFileProblem(const std::string& path, std::size_t maxBytes);

}  // namespace stage
