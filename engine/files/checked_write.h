// Files written whole or not at all, for every tool and host that writes one: the bytes go to a
// temporary file beside the target (same folder, so the rename cannot cross file systems), every
// write, the flush to disk and the close are checked, and only then does the temporary take the
// target's name. On any failure (a full disk, a file-size limit, a folder that cannot be written)
// the temporary is removed, the target is as it was before, and the error says why.
//
// A target that is there and is no regular file (a pipe, /dev/stdout, /dev/full) has no contents
// to keep: it is written straight, every write and the close still checked. A symbolic link is
// followed, so the file it names is replaced and the link stays.
//
//   std::string error;
//   if (!stage::replaceFile("out/word.xml", bytes, error)) fail("out/word.xml: " + error);
//
//   stage::FileReplacement trace("run.jsonl");   // written as it goes: many appends, one commit
//   trace.append(line);
//   if (!trace.commit(error)) ...                // until committed, the target is untouched
//
// Uses nothing but the C library, so the stand-alone content tools compile it in as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stage {

// Replaces the file at `path` with `bytes`; false with `error` set ("cannot be written (No space
// left on device)", "cannot be written: its folder does not exist"), the file at `path` untouched.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& error);

// One replacement written in parts. Not committed when it goes: the temporary is removed.
class FileReplacement {
  public:
    // Creates the temporary beside `path`; a failure shows in ok() and the first append/commit.
    explicit FileReplacement(std::string path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Adds `bytes` (buffered, written in blocks of kBufferBytes); false once anything failed.
    bool append(std::string_view bytes);
    // Writes what is buffered now, so that a run that ends badly leaves it in the temporary;
    // false once anything failed.
    bool flush();
    // Writes what is buffered, flushes it to disk, closes and renames the temporary over the
    // target; false with `error` set, and then nothing replaced. Once only.
    bool commit(std::string& error);
    // Drops what was written: the target stays as it was.
    void abandon();

    // False once something failed; error() says what.
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    const std::string& path() const { return m_path; }

    // What append() gathers before it writes: a few pages, so a trace line is no system call.
    static constexpr std::size_t kBufferBytes = 64 * 1024;

  private:
    void fail(const char* what);

    std::string m_path;
    // The file replaced: `m_path` with its links resolved.
    std::string m_target;
    // Empty when the target is written straight.
    std::string m_temporary;
    std::string m_buffer;
    std::string m_error;
    int m_fd = -1;
};

}  // namespace stage
