// A configuration file that is missing or broken says so once, with its name, and the game goes
// on without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/data/CLocalDataUtils.h"
#include "Classes/data/ConfigFiles.h"
#include "Classes/data/ResourceManager.h"
#include "data_test_support.h"
#include "engine/base/log.h"

namespace {

// Collects the Error-level log lines of a test in `errors`. Which files were already reported is
// remembered outside the fixture, so that record is cleared on both sides of a test. Otherwise a
// file reported by one test would stay silent in the next.
class ConfigFilesTest : public data_test::DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        forgetConfigFileReports();
        // The sink captures `this`, so TearDown has to replace it before the fixture is destroyed.
        stage::setLogSink([this](stage::LogLevel level, std::string_view line) {
            if (level == stage::LogLevel::Error)
                errors.emplace_back(line);
        });
    }
    void TearDown() override {
        stage::setLogSink({});
        forgetConfigFileReports();
        DataTest::TearDown();
    }
    // Every file the launch reads through ResourceManager, read twice.
    void readGameConfigTwice() {
        for (int i = 0; i < 2; ++i) {
            ResourceManager::getInstance()->initConfig();
            ResourceManager::getInstance()->ParseGameConfigByXML();
        }
    }

    std::vector<std::string> errors;
};

// The number of error lines is compared with the length of this list, so a file added to the two
// calls in readGameConfigTwice must be added here too.
const char* const kGameConfigFiles[] = {"xml/ResourcesInfo.xml", "xml/block_test.xml",
                                        "xml/word.xml", "xml/nodeinfo.xml", "xml/tollgate.xml"};

TEST_F(ConfigFilesTest, EachMissingOrBrokenFileIsOneLineWithItsNameAndWhatIsWrong) {
    const struct {
        const char* tree;
        const char* problem;
    } cases[] = {
        {"no-such-tree", "is missing or unreadable: the game goes on without it"},
        {"broken", "is not well-formed XML (XML_ERROR_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        useResources(c.tree);
        errors.clear();
        // Both cases fail on the same file names. Without forgetting the reports of the first
        // tree, the second would log nothing.
        forgetConfigFileReports();
        readGameConfigTwice();
        ASSERT_EQ(errors.size(), std::size(kGameConfigFiles));
        for (const char* file : kGameConfigFiles) {
            const std::string start = std::string("configuration file ") + file + " " + c.problem;
            int lines = 0;
            // rfind with position 0 matches only at the start of the line, and the comparison adds
            // 0 or 1. Together with the size check above, one match per file leaves no room for an
            // extra line.
            for (const std::string& line : errors) lines += line.rfind(start, 0) == 0;
            EXPECT_EQ(lines, 1) << file;
        }
        EXPECT_TRUE(ResourceManager::getInstance()->m_pipelines.empty());
    }
}

TEST_F(ConfigFilesTest, AFileReadAtSeveralPlacesIsReportedOnce) {
    useResources("no-such-tree");
    CLocalDataUtils::getInstance()->FirstInitUserLocalData();
    CLocalDataUtils::getInstance()->FirstInitUserLocalData();
    EXPECT_EQ(errors, std::vector<std::string>{"configuration file xml/data_config.xml is missing "
                                               "or unreadable: the game goes on without it"});
}

TEST_F(ConfigFilesTest, WellFormedFilesSayNothing) {
    // The "course" tree chosen by DataTest::SetUp is still in place here.
    readGameConfigTwice();
    CLocalDataUtils::getInstance()->FirstInitUserLocalData();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(ResourceManager::getInstance()->m_pipelines.empty());
}

}  // namespace
