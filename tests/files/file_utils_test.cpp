/*
 * Checks how resource names become files: search paths win over the root, folders do not count,
 * names that climb out of the root are refused with a log line, and bytes come back unchanged.
 * SetUp builds a small tree in a per-process temp folder, points a FileUtils at it and collects
 * log lines in `logged`, which the refusal test reads.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("wingbeat-files-" + std::to_string(::getpid()));
        fs::remove_all(root);
        write("spriteBuilder/xml/tollgate.xml", "in search path");
        write("xml/tollgate.xml", "in root");
        write("only-root.txt", "root only");
        // Lands beside the root, so TearDown deletes it separately. Because the file exists, a
        // refusal cannot be mistaken for a missing file.
        write("../outside.txt", "secret");
        files.setResourceRoot(root.string());
        files.setSearchPaths({"spriteBuilder"});
        setLogSink([this](LogLevel, std::string_view line) { logged += std::string(line) + "\n"; });
    }
    void TearDown() override {
        // The sink captures this fixture and must go first; a later log line would write into a
        // destroyed string.
        setLogSink({});
        fs::remove_all(root);
        fs::remove(root.parent_path() / "outside.txt");
    }
    void write(const std::string& name, const std::string& text) {
        fs::path path = root / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    fs::path root;
    FileUtils files;
    std::string logged;
};

TEST_F(FileUtilsTest, SearchPathsComeFirstThenTheRoot) {
    EXPECT_EQ(files.readAll("xml/tollgate.xml").value_or(""), "in search path");
    EXPECT_EQ(files.readAll("only-root.txt").value_or(""), "root only");
    EXPECT_FALSE(files.readAll("missing.xml").has_value());
    EXPECT_FALSE(files.exists("xml"));  // a folder is not a resource
}

TEST_F(FileUtilsTest, NamesThatLeaveTheTreeAreRefusedAndLogged) {
    // The last name is 16 characters, a NUL and an x. The explicit length 18 keeps them; a plain
    // literal would end at the NUL and name an existing file.
    const std::string escaping[] = {"../outside.txt", "xml/../../outside.txt", "/etc/passwd", "..",
                                    std::string("xml/tollgate.xml\0x", 18)};
    for (const auto& name : escaping) {
        SCOPED_TRACE(name);
        logged.clear();
        EXPECT_TRUE(files.resolve(name).empty());
        EXPECT_FALSE(files.readAll(name).has_value());
        EXPECT_NE(logged.find("refused"), std::string::npos);
    }
}

TEST_F(FileUtilsTest, DotsInsideNamesAreFine) {
    write("img/font/GreenNum.fnt/GreenNum.fnt", "font");
    write("a..b/c.txt", "dots");
    EXPECT_EQ(files.readAll("img/font/GreenNum.fnt/GreenNum.fnt").value_or(""), "font");
    EXPECT_EQ(files.readAll("a..b/c.txt").value_or(""), "dots");
}

TEST_F(FileUtilsTest, EscapingSearchPathIsIgnored) {
    files.setSearchPaths({"../", "spriteBuilder"});
    EXPECT_EQ(files.searchPaths(), std::vector<std::string>{"spriteBuilder"});
}

TEST_F(FileUtilsTest, ReadsBinaryFilesWhole) {
    std::string bytes(200000, '\0');
    // The factor 7 is odd, so the bytes run through all 256 values, NUL and line ends included.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    write("big.bin", bytes);
    EXPECT_EQ(files.readAll("big.bin").value_or(""), bytes);
}

}  // namespace
}  // namespace stage
