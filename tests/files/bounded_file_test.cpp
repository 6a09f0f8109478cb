// Files named from outside: read whole when they are regular and small enough, refused with the
// reason otherwise, and never read forever or blocked on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/files/bounded_file.h"
#include "tests/support/scratch_directory.h"

namespace stage {
namespace {

// Writes small files into a scratch directory and checks that readBoundedFile and
// boundedFileProblem agree on which paths are acceptable and why others are not. The limit is
// inclusive: 16 bytes pass and 17 are refused. The expected size message spells out 16, so it must
// change along with this constant.
constexpr std::size_t kLimit = 16;

class BoundedFileTest : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (scratch.path / name).string();
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    testing::ScratchDirectory scratch{"bounded-file"};
};

// An empty file must still give contents, distinct from a refusal. The explicit length 3 keeps the
// bytes after the NUL, which would reveal a read that stops there.
TEST_F(BoundedFileTest, ReadsARegularFileUpToTheLimitWhole) {
    for (const std::string& text :
         {std::string(), std::string("a\0b", 3), std::string(kLimit, 'x')}) {
        const BoundedRead read = readBoundedFile(write("f", text), kLimit);
        ASSERT_TRUE(read.contents) << read.error;
        EXPECT_EQ(*read.contents, text);
        EXPECT_EQ(boundedFileProblem(write("f", text), kLimit), "");
    }
}

TEST_F(BoundedFileTest, RefusesWhatIsNotASmallRegularFileSayingWhy) {
    const std::string fifo = (scratch.path / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string error;
    };
    // /dev/zero never ends and its reported size is no guide, so the file's type has to decide.
    const Case cases[] = {
        {write("big", std::string(kLimit + 1, 'x')), "is larger than 16 bytes"},
        {scratch.str(), "is a folder, not a file"},
        {"/dev/zero", "is not a regular file"},
        {fifo, "is not a regular file"},  // no writer: opening must not wait for one
        {(scratch.path / "missing").string(), "no such file"},
    };
    for (const Case& c : cases) {
        const BoundedRead read = readBoundedFile(c.path, kLimit);
        EXPECT_FALSE(read.contents) << c.path;
        EXPECT_EQ(read.error, c.error) << c.path;
        EXPECT_EQ(boundedFileProblem(c.path, kLimit), c.error) << c.path;
    }
}

}  // namespace
}  // namespace stage
