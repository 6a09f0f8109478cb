// Files replaced whole or not at all: a write that comes up short (the file-size limit a full
// disk acts like) or a folder that cannot be written leaves the target as it was and no
// temporary beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/files/checked_write.h"
#include "engine/files/file_utils.h"
#include "tests/support/scratch_directory.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
    return FileUtils::readPath(path.string()).value_or("");
}

// Holds the process's file-size limit at `bytes` for a scope: a write past it comes up short and
// the next one fails with EFBIG, as on a disk that fills up mid-file.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Without this the kernel ends the process with SIGXFSZ instead of failing the write.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

  private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = SIG_DFL;
};

class CheckedWriteTest : public ::testing::Test {
  protected:
    fs::path target() const { return scratch.path / "word.xml"; }
    std::size_t filesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(scratch.path), {}));
    }
    testing::ScratchDirectory scratch{"checked-write"};
};

TEST_F(CheckedWriteTest, ReplacesTheFileWholeReadableByOthers) {
    std::ofstream(target()) << "old";
    std::string error;
    ASSERT_TRUE(replaceFile(target().string(), "new contents", error)) << error;
    EXPECT_EQ(readWhole(target()), "new contents");
    EXPECT_EQ(filesInFolder(), 1u) << "the temporary is gone";
    EXPECT_EQ(fs::status(target()).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(CheckedWriteTest, AShortWriteLeavesTheTargetUntouched) {
    std::ofstream(target()) << "old";
    // Larger than the limit and than one buffer, so both append and commit meet the short write.
    const std::string bytes(3 * FileReplacement::kBufferBytes, 'x');
    std::string error;
    {
        FileSizeLimit limit(FileReplacement::kBufferBytes / 2);
        EXPECT_FALSE(replaceFile(target().string(), bytes, error));
    }
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    EXPECT_EQ(readWhole(target()), "old");
    EXPECT_EQ(filesInFolder(), 1u) << "the temporary is removed";
}

TEST_F(CheckedWriteTest, AStreamedReplacementThatFailsMidwayReplacesNothing) {
    std::ofstream(target()) << "old";
    std::string error;
    {
        FileSizeLimit limit(FileReplacement::kBufferBytes);
        FileReplacement file(target().string());
        bool appended = true;
        for (int line = 0; line < 1000 && appended; ++line) appended = file.append(std::string(200, 'y'));
        EXPECT_FALSE(appended);
        EXPECT_FALSE(file.commit(error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readWhole(target()), "old");
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(CheckedWriteTest, AnUncommittedReplacementLeavesNoTrace) {
    {
        FileReplacement file(target().string());
        EXPECT_TRUE(file.append("half"));
    }
    EXPECT_FALSE(fs::exists(target()));
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(CheckedWriteTest, AFolderThatIsNotThereIsReportedAndNothingIsMade) {
    std::string error;
    EXPECT_FALSE(replaceFile((scratch.path / "no/such/folder/f").string(), "x", error));
    EXPECT_EQ(error, "cannot be written: its folder does not exist");
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(CheckedWriteTest, ADeviceIsWrittenStraightAndItsFailureReported) {
    std::string error;
    EXPECT_FALSE(replaceFile("/dev/full", "x", error));
    EXPECT_EQ(error, "cannot be written (No space left on device)");
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "the device is still there";
    EXPECT_TRUE(replaceFile("/dev/null", "x", error)) << error;
}

TEST_F(CheckedWriteTest, ALinkKeepsPointingAtTheFileItNames) {
    std::ofstream(target()) << "old";
    const fs::path link = scratch.path / "link.xml";
    fs::create_symlink(target(), link);
    std::string error;
    ASSERT_TRUE(replaceFile(link.string(), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readWhole(target()), "new");
}

}  // namespace
}  // namespace stage
