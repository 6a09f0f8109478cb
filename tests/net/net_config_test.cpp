/*
 * Checks how server settings and command ids are read from XML text. The first tests hand strings
 * built in place to the two reader functions and look at the struct or map they fill; the later
 * ones go through the singletons, which load the same kinds of data from files in a scratch
 * resource root. There the file has to be written before the load call. Both readers merge into
 * the object they are given, so several tests preset it to tell a stored value from an untouched
 * one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "Classes/data/ResourceManager.h"
#include "Classes/net/FileManager.h"
#include "Classes/net/NetConfigXml.h"
#include "Classes/net/NetManager.h"
#include "tests/net/net_test_support.h"

namespace {

using nettest::NetTest;

// One server entry of seven elements, with a host and a suffix of our choice.
std::string serverEntry(const std::string& host, const std::string& suffix,
                        const std::string& number1 = "0", const std::string& number2 = "0") {
    // Meaning comes from the position of an element, not its tag: the HTTP tests use other tag
    // names in the same order. The two numbers share one tag for that reason.
    return "<s><h>" + host + "</h><r>x</r><x>" + suffix + "</x><n>" + number1 + "</n><n>" +
           number2 + "</n><a>http://" + host + "/ad</a><t>http://" + host + "/time</t></s>";
}

// The entries are merged one after another into the same struct. The second replaces the number 5
// with its default 0, but its empty suffix does not replace ":81".
TEST(ServerConfigXml, TheLastEntryWinsAndAnEmptySuffixKeepsTheEarlierOne) {
    TServerConfigInfo server;
    ASSERT_TRUE(readServerConfigXml("<servers>" + serverEntry("one.test", ":81", "5", "6") +
                                        serverEntry("two.test", "") + "</servers>",
                                    server));
    EXPECT_EQ(server.serverHost, "two.test");
    EXPECT_EQ(server.reservedText, "x");
    EXPECT_EQ(server.hostSuffix, ":81");
    EXPECT_EQ(server.reservedNumber1, 0);
    EXPECT_EQ(server.adConfigUrl, "http://two.test/ad");
    EXPECT_EQ(server.serverTimeUrl, "http://two.test/time");
}

// Text without leading digits reads 0, a leading blank and a minus sign are accepted, and
// 99999999999 is held at the largest 32-bit value, 2147483647, instead of wrapping.
TEST(ServerConfigXml, NumbersReadTheirLeadingDigits) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {{"42", 42}, {"12abc", 12}, {"abc", 0},
                          {"", 0},    {" -7", -7},   {"99999999999", 2147483647}};
    for (const Case& c : cases) {
        TServerConfigInfo server;
        ASSERT_TRUE(
            readServerConfigXml("<r>" + serverEntry("h", "", c.text, c.text) + "</r>", server));
        EXPECT_EQ(server.reservedNumber1, c.value) << c.text;
        EXPECT_EQ(server.reservedNumber2, c.value) << c.text;
    }
}

TEST(ServerConfigXml, AnEmptySuffixOnTheOnlyEntryLeavesTheDefault) {
    TServerConfigInfo server;
    ASSERT_TRUE(readServerConfigXml("<r>" + serverEntry("h.test", "") + "</r>", server));
    EXPECT_EQ(server.hostSuffix, "");
    EXPECT_EQ(server.serverHost, "h.test");
}

// The second entry has three elements, so neither its host nor its suffix ":2" may be stored. An
// entry's size must be known before its first element is taken.
TEST(ServerConfigXml, AnEntryOfFewerThanSevenElementsIsSkippedWhole) {
    TServerConfigInfo server;
    ASSERT_TRUE(readServerConfigXml(
        "<r>" + serverEntry("good.test", ":1") + "<s><h>cut.test</h><r/><x>:2</x></s></r>",
        server));
    EXPECT_EQ(server.serverHost, "good.test");
    EXPECT_EQ(server.hostSuffix, ":1");
}

TEST(ServerConfigXml, EmptyElementsOtherThanTheSuffixReadEmptyOrZero) {
    TServerConfigInfo server;
    // The preset shows that an empty host is really written, while an empty suffix would leave the
    // earlier text.
    server.serverHost = "before";
    ASSERT_TRUE(readServerConfigXml("<r><s><h/><r/><x/><n/><n/><a/><t/></s></r>", server));
    EXPECT_EQ(server.serverHost, "");
    EXPECT_EQ(server.reservedNumber1, 0);
    EXPECT_EQ(server.serverTimeUrl, "");
}

TEST(CmdConfigXml, TheFirstIdOfANameStaysAndIncompleteEntriesAreSkipped) {
    std::map<std::string, std::uint32_t> ids;
    ASSERT_TRUE(
        readCmdConfigXml("<c>"
                         "<e><n>buy</n><i>2</i></e>"
                         "<e><n>buy</n><i>8</i></e>"
                         "<e><n>alone</n></e>"
                         "<e><n/><i>4</i></e>"
                         "<e><n>noId</n><i/></e>"
                         "<e><n>negative</n><i>-3</i></e>"
                         "<e><n>farm</n><i>3x</i><extra>1</extra></e>"
                         "</c>",
                         ids));
    // Comparing the whole map also proves what is absent: the entries lacking a name or an id. The
    // id -3 becomes 0 rather than wrapping to 4294967293, "3x" reads 3, and a third element does
    // no harm.
    const std::map<std::string, std::uint32_t> expected = {
        {"buy", 2}, {"negative", 0}, {"farm", 3}};
    EXPECT_EQ(ids, expected);
}

// Every file of the malformed folder is refused by both readers, which then change nothing.
TEST(NetConfigXml, MalformedFilesChangeNothing) {
    // Counted so that a folder emptied by mistake fails the test instead of passing with no checks
    // run.
    int files = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(nettest::fixtures() / "malformed")) {
        const std::string text = nettest::readFile(file.path());
        TServerConfigInfo server;
        server.serverHost = "kept.test";
        std::map<std::string, std::uint32_t> ids = {{"kept", 1}};
        EXPECT_FALSE(readServerConfigXml(text, server)) << file.path();
        EXPECT_FALSE(readCmdConfigXml(text, ids)) << file.path();
        EXPECT_EQ(server.serverHost, "kept.test") << file.path();
        EXPECT_EQ(ids.size(), 1u) << file.path();
        ++files;
    }
    EXPECT_GE(files, 5);
}

class NetLaunchConfig : public NetTest {};

TEST_F(NetLaunchConfig, FileManagerReadsThePackagedServerFile) {
    copyFixture("xml/server.xml");
    EXPECT_TRUE(FileManager::getInstance()->initServerConfig());
    TServerConfigInfo server = FileManager::getInstance()->serverConfig();
    EXPECT_EQ(server.serverHost, "games.wingbeat.test");
    EXPECT_EQ(server.reservedText, "spare");
    EXPECT_EQ(server.hostSuffix, ":8080");
    EXPECT_EQ(server.reservedNumber1, 12);
    EXPECT_EQ(server.reservedNumber2, 0);
    EXPECT_EQ(server.adConfigUrl, "http://games.wingbeat.test/ad.php?game=wingbeat&v=1");
    EXPECT_EQ(server.serverTimeUrl, "http://games.wingbeat.test/time.php");
}

// The return value 1 stands for success here. Each sheet group is stored under its key as a list
// of names.
TEST_F(NetLaunchConfig, InitAllConfigReadsTheServerAndTheSheetGroups) {
    copyFixture("xml/server.xml");
    writeResource("xml/ResourcesInfo.xml",
                  "<groups><g><key>netgroup</key><list><n>sheetA</n></list></g></groups>");
    EXPECT_EQ(FileManager::getInstance()->initAllConfig(), 1);
    EXPECT_EQ(FileManager::getInstance()->serverConfig().serverHost, "games.wingbeat.test");
    const auto& groups = ResourceManager::getInstance()->m_resourceGroups;
    ASSERT_EQ(groups.count("netgroup"), 1u);
    EXPECT_EQ(groups.at("netgroup"), std::vector<std::string>{"sheetA"});
}

TEST_F(NetLaunchConfig, CommandIdsComeFromThePackagedFile) {
    copyFixture("xml/cmd_config.xml");
    EXPECT_TRUE(NetManager::getInstance()->init());
    NetManager* net = NetManager::getInstance();
    struct Case {
        const char* name;
        std::uint32_t id;
    };
    // The id 0 is the answer for a name that is not found, and for null. Lookup is case-sensitive,
    // so "getuserinfo" does not match "getUserInfo".
    const Case cases[] = {{"getUserInfo", 1}, {"buyItem", 2},     {"getFarmInfo", 3},
                          {"collectFarm", 4}, {"refreshFarm", 5}, {"getMissionInfo", 6},
                          {"getNews", 77},    {"notListed", 0},   {"getuserinfo", 0},
                          {nullptr, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(net->getCmdId(c.name), c.id) << (c.name ? c.name : "null");
}

}  // namespace
