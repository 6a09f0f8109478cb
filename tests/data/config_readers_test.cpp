// The configuration readers, fed the files' text directly: field positions, names matched only
// where the format says, numbers read leniently, short entries handled, broken text refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/data/ConfigNumbers.h"
#include "Classes/data/ConfigReaders.h"
#include "data_test_support.h"

namespace {

using stage::Vec2;

// A block_test.xml whose one Row has these six child texts.
std::string oneRow(const std::vector<std::string>& fields) {
    // The texts go in unescaped, so a case can pass markup such as "a&amp;b" and expect "a&b"
    // back. For example, {"", "P"} becomes <Course><Row><F></F><F>P</F></Row></Course>.
    std::string xml = "<Course><Row>";
    for (const std::string& field : fields) xml += "<F>" + field + "</F>";
    return xml + "</Row></Course>";
}

TEST(ConfigNumbersTest, LeadingNumberOfTheTextOrZero) {
    struct Case {
        const char* text;
        double number;
        uint32_t asUnsigned;
        int32_t asInteger;
    };
    // The two whole-number readers differ on exponents: "2e3" is 2000 unsigned but 2 as an
    // integer, because the integer stops at the "e". Values out of range are clamped, not wrapped:
    // "-5" gives 0 unsigned, and "99999999999" gives the maximum of either type.
    const Case cases[] = {
        {"140.9", 140.9, 140, 140},
        {"-5", -5.0, 0, -5},
        {"  7px", 7.0, 7, 7},
        {"+12", 12.0, 12, 12},
        {"abc", 0.0, 0, 0},
        {"", 0.0, 0, 0},
        {nullptr, 0.0, 0, 0},
        {"2e3", 2000.0, 2000, 2},
        {"1e30", 1e30, std::numeric_limits<uint32_t>::max(), 1},
        {"99999999999", 99999999999.0, std::numeric_limits<uint32_t>::max(),
         std::numeric_limits<int32_t>::max()},
        {"-99999999999", -99999999999.0, 0, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        // The trace needs a printable text, so the null case gets a label of its own.
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_DOUBLE_EQ(configNumber(c.text), c.number);
        EXPECT_EQ(configUnsigned(c.text), c.asUnsigned);
        EXPECT_EQ(configInteger(c.text), c.asInteger);
    }
}

// A value too large for a float keeps its sign and becomes an infinity, while "nan", which has no
// whole-number value to convert to, reads as 0 unsigned.
TEST(ConfigNumbersTest, FloatsBeyondSinglePrecisionBecomeInfinityAndNotANumberIsNoUnsigned) {
    EXPECT_EQ(configFloat("1e300"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(configFloat("-1e300"), -std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(configFloat("12.5"), 12.5f);
    EXPECT_EQ(configUnsigned("nan"), 0u);
}

// Elements ahead of the first Row are passed over and take no number. From there on the name no
// longer matters: Intro is skipped, the two Rows become 0 and 1, and Other becomes 2.
TEST(PipelineReaderTest, RowsFromTheFirstNamedRowOnAreNumberedByPosition) {
    PipelineTable table;
    ASSERT_TRUE(
        readPipelineTable("<C><Intro/><Row><a/><b>A</b></Row><Row><a/><b>B</b></Row>"
                          "<Other><a/><b>C</b></Other></C>",
                          table));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.at(0).ccbName, "A");
    EXPECT_EQ(table.at(1).ccbName, "B");
    EXPECT_EQ(table.at(2).ccbName, "C");
    EXPECT_EQ(table.at(2).id, 2);
}

TEST(PipelineReaderTest, FieldsByPositionWhateverTheirNames) {
    struct Case {
        const char* name;
        std::vector<std::string> fields;
        TPipelineInfo expected;  // id 0
    };
    // The expected initialisers don't follow the order of the row. In the first case the child
    // texts 568, 400 and 4 turn up as the last, second and third members, and the first child text
    // "x" turns up nowhere.
    const Case cases[] = {
        {"whole row",
         {"x", "PillarPair", "Swing", "568", "400", "4"},
         {0, 400, 4, "Swing", "PillarPair", 568}},
        {"fractions truncate",
         {"", "P", "AutoPlay", "600.9", "140.9", "2.99"},
         {0, 140, 2, "AutoPlay", "P", 600}},
        {"negatives read 0", {"", "P", "A", "-1", "-5", "-0.5"}, {0, 0, 0, "A", "P", 0}},
        {"non-numeric reads 0", {"", "P", "A", "high", "far", "some"}, {0, 0, 0, "A", "P", 0}},
        {"texts kept as written",
         {"", " P q ", "a&amp;b", "1", "2", "3"},
         {0, 2, 3, "a&b", " P q ", 1}},
        {"short row keeps defaults", {"", "OnlyCcb"}, {0, 0, 0, "", "OnlyCcb", 0}},
        {"empty row", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipelineTable table;
        ASSERT_TRUE(readPipelineTable(oneRow(c.fields), table));
        // oneRow writes a single Row, so the entry must sit under key 0. This holds even for the
        // empty row, which yields a default entry instead of being dropped.
        ASSERT_EQ(table.count(0), 1u);
        const TPipelineInfo& got = table.at(0);
        EXPECT_EQ(got.id, c.expected.id);
        EXPECT_EQ(got.ccbName, c.expected.ccbName);
        EXPECT_EQ(got.actionName, c.expected.actionName);
        EXPECT_EQ(got.posY, c.expected.posY);
        EXPECT_EQ(got.distance, c.expected.distance);
        EXPECT_EQ(got.backNum, c.expected.backNum);
    }
}

// Ids are positions in the course, so dropping an empty row would shift the patterns behind it.
// Here the empty first Row takes id 0 and "Second" stays at 1.
TEST(PipelineReaderTest, ShortRowKeepsItsIdSoLaterPatternsKeepTheirPlace) {
    PipelineTable table;
    ASSERT_TRUE(readPipelineTable("<C><Row/><Row><a/><b>Second</b></Row></C>", table));
    EXPECT_EQ(table.at(0).ccbName, "");
    EXPECT_EQ(table.at(1).ccbName, "Second");
}

// Numbering starts at 0 whatever the table already holds, so the row read here collides with the
// existing key 0, and the entry that was there first stays.
TEST(PipelineReaderTest, ExistingEntriesAreKeptOverLaterDuplicates) {
    PipelineTable table;
    table[0].ccbName = "Earlier";
    ASSERT_TRUE(readPipelineTable(oneRow({"", "Later"}), table));
    EXPECT_EQ(table.at(0).ccbName, "Earlier");
}

// Pages of the successive rows go into one flat list, and `counts` tells where each row's pages
// end. With counts {2, 3}, the second row's pages are those at indices 2 to 4.
TEST(StoryReaderTest, EachRowAddsItsPagesAndTheirCount) {
    struct Case {
        const char* name;
        const char* xml;
        std::vector<std::string> pages;
        std::vector<int32_t> counts;
    };
    // A row without text adds a count of 0 and no page, so counts stay aligned with rows: two
    // empty rows and then "a" give {0, 0, 1}. As with the pipelines, reading begins at the first
    // Row and then accepts other names.
    const Case cases[] = {
        {"three pages", "<S><Row><t>a|b|c</t></Row></S>", {"a", "b", "c"}, {3}},
        {"two chapters",
         "<S><Row><t>a|b</t></Row><Row><t>c|d|e</t></Row></S>",
         {"a", "b", "c", "d", "e"},
         {2, 3}},
        {"only the first child", "<S><Row><t>a</t><t>not read</t></Row></S>", {"a"}, {1}},
        {"before the first Row",
         "<S><Intro><t>x</t></Intro><Row><t>a</t></Row><Next><t>b</t></Next></S>",
         {"a", "b"},
         {1, 1}},
        {"row without text", "<S><Row><t/></Row><Row/><Row><t>a</t></Row></S>", {"a"}, {0, 0, 1}},
        {"no Row at all", "<S><Page><t>a</t></Page></S>", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pages;
        std::vector<int32_t> counts;
        ASSERT_TRUE(readStoryTexts(c.xml, pages, counts));
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(counts, c.counts);
    }
}

// The table maps a scene name to its node names, and each of those to a list of points in document
// order.
TEST(NodeKeyPointReaderTest, PointsPerNodePerSceneFile) {
    struct Case {
        const char* name;
        const char* xml;
        NodeKeyPointTable expected;
    };
    // A point needs a non-empty second part: "7" and "7," are skipped, while ",8" is kept as (0,
    // 8) because an empty first part reads as 0. Parts after the second are ignored. Duplicate
    // names aren't merged: a second "P" is dropped along with its node "b".
    const Case cases[] = {
        {"point parts",
         "<K><ccb name='P'><n name='s'><p>12.5,-3</p><p>1,2,3</p><p> 4 , 5 </p></n></ccb></K>",
         {{"P", {{"s", {Vec2(12.5f, -3), Vec2(1, 2), Vec2(4, 5)}}}}}},
        {"short points skipped",
         "<K><ccb name='P'><n name='s'><p>7</p><p></p><p>7,</p><p>,8</p></n></ccb></K>",
         {{"P", {{"s", {Vec2(0, 8)}}}}}},
        {"non-numeric reads 0",
         "<K><ccb name='P'><n name='s'><p>x,y</p></n></ccb></K>",
         {{"P", {{"s", {Vec2(0, 0)}}}}}},
        {"first node of a name wins",
         "<K><ccb name='P'><n name='s'><p>1,1</p></n><m name='s'><p>2,2</p></m></ccb></K>",
         {{"P", {{"s", {Vec2(1, 1)}}}}}},
        {"first ccb of a name wins",
         "<K><ccb name='P'><n name='a'/></ccb><ccb name='P'><n name='b'/></ccb></K>",
         {{"P", {{"a", {}}}}}},
        {"any name after the first ccb",
         "<K><x name='X'/><ccb name='P'/><scene name='Q'/></K>",
         {{"P", {}}, {"Q", {}}}},
        {"nameless entries skipped",
         "<K><ccb><n name='s'/></ccb><ccb name='P'><n><p>1,1</p></n></ccb></K>",
         {{"P", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeKeyPointTable table;
        ASSERT_TRUE(readNodeKeyPoints(c.xml, table));
        EXPECT_EQ(table, c.expected);
    }
}

// A tollgate.xml whose settings element has `count` children: position 20 holds "700",
// positions 25.. hold "medal<position>", the rest their position.
std::string settingsWith(int count, const std::string& afterSettings = "") {
    // Positions count from 1. settingsWith(26) therefore holds "700" at 20 and just two medals,
    // "medal25" and "medal26". `afterSettings` is pasted in unchanged behind the settings element.
    std::ostringstream xml;
    xml << "<T><Settings>";
    for (int position = 1; position <= count; ++position) {
        if (position == 20)
            xml << "<v>700</v>";
        else if (position >= 25)
            xml << "<v>medal" << position << "</v>";
        else
            xml << "<v>" << position << "</v>";
    }
    xml << "</Settings>" << afterSettings << "</T>";
    return xml.str();
}

// Each output is filled separately as far as the children reach. With 26 children the start x and
// the first two medals are set, and with 19 nothing is.
TEST(GameSettingsReaderTest, PositionTwentyIsThePillarStartAndTwentyFiveOnTheMedals) {
    struct Case {
        const char* name;
        std::string xml;
        float pillarStartX;
        MedalNames medals;
    };
    const Case cases[] = {
        {"all 28", settingsWith(28), 700.0f, {"medal25", "medal26", "medal27", "medal28"}},
        {"more than 28 ignored",
         settingsWith(30),
         700.0f,
         {"medal25", "medal26", "medal27", "medal28"}},
        {"level elements pass",
         settingsWith(28, "<Level><a>1</a></Level><Level/>"),
         700.0f,
         {"medal25", "medal26", "medal27", "medal28"}},
        {"short: only what is there",
         settingsWith(26),
         700.0f,
         {"medal25", "medal26", "keep", "keep"}},
        {"too short for the start x", settingsWith(19), -1.0f, {"keep", "keep", "keep", "keep"}},
        {"no settings element", "<T/>", -1.0f, {"keep", "keep", "keep", "keep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start values appear in no generated document, so an output the reader left alone can
        // be told from one it wrote.
        float pillarStartX = -1.0f;
        MedalNames medals = {"keep", "keep", "keep", "keep"};
        // The result says whether the text was well-formed, not whether settings were found:
        // "<T/>" succeeds too and leaves both outputs unchanged.
        ASSERT_TRUE(readGameSettings(c.xml, pillarStartX, medals));
        EXPECT_EQ(pillarStartX, c.pillarStartX);
        EXPECT_EQ(medals, c.medals);
    }
}

TEST(ResourceGroupReaderTest, KeyFromTheFirstChildSheetsFromTheListsAfterIt) {
    struct Case {
        const char* name;
        const char* xml;
        ResourceGroupTable expected;
    };
    // Roles go by position, so a list may be called l or m and a group G or H. The first child is
    // the key and the later children are lists, whose sheets are joined in document order. A
    // repeated key doesn't extend the first group: "g" keeps {"a"}, without "b".
    const Case cases[] = {
        {"lists concatenated",
         "<R><G><k>game</k><l><s>a</s><s>b</s></l><m><s>c</s></m></G></R>",
         {{"game", {"a", "b", "c"}}}},
        {"first group of a key wins",
         "<R><G><k>g</k><l><s>a</s></l></G><H><k>g</k><l><s>b</s></l></H></R>",
         {{"g", {"a"}}}},
        {"group without lists", "<R><G><k>home</k></G></R>", {{"home", {}}}},
        {"empty key or no child skipped", "<R><G/><G><k/><l><s>a</s></l></G></R>", {}},
        {"empty sheet names skipped", "<R><G><k>g</k><l><s/><s>a</s></l></G></R>", {{"g", {"a"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceGroupTable table;
        ASSERT_TRUE(readResourceGroups(c.xml, table));
        EXPECT_EQ(table, c.expected);
    }
}

// Six items go in and three come out. "half" has no type, one key is empty and one item has no
// children. An unreadable type is no reason to skip: "odd" stays with code 0. The third child of
// "gold" is ignored.
TEST(DataConfigReaderTest, KeyAndTypeCodeByPositionShortItemsSkipped) {
    std::vector<DataConfigItem> items;
    ASSERT_TRUE(readDataConfig(
        "<D><i><k>gold</k><t>1</t><x/></i><i><k>name</k><t> 2</t></i><i><k>odd</k><t>x</t></i>"
        "<i><k>half</k></i><i><k/><t>1</t></i><i/></D>",
        items));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].key, "gold");
    EXPECT_EQ(items[0].typeCode, 1);
    EXPECT_EQ(items[1].key, "name");
    EXPECT_EQ(items[1].typeCode, 2);
    EXPECT_EQ(items[2].key, "odd");
    EXPECT_EQ(items[2].typeCode, 0);
}

// Every document of the malformed fixture folder is refused by every reader, which leaves the
// tables it was given exactly as they were.
TEST(ConfigReadersTest, MalformedDocumentsAreRefusedAndChangeNoTable) {
    int documents = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(data_test::fixturePath("malformed"))) {
        SCOPED_TRACE(entry.path().filename().string());
        // Binary mode keeps line endings and odd bytes as they are on disk, so the readers get the
        // exact content of the fixture.
        std::ifstream file(entry.path(), std::ios::binary);
        std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ++documents;

        // Each output starts with a recognisable value. The pipeline entry uses key 5 because rows
        // number from 0: a row stored before the error was noticed would add a second entry and
        // show up in the size check below.
        PipelineTable pipelines{{5, TPipelineInfo{}}};
        std::vector<std::string> pages{"kept"};
        std::vector<int32_t> counts{1};
        NodeKeyPointTable keyPoints{{"kept", {}}};
        float pillarStartX = 3.0f;
        MedalNames medals = {"a", "b", "c", "d"};
        ResourceGroupTable groups{{"kept", {}}};
        std::vector<DataConfigItem> items{{"kept", 1}};

        EXPECT_FALSE(readPipelineTable(xml, pipelines));
        EXPECT_FALSE(readStoryTexts(xml, pages, counts));
        EXPECT_FALSE(readNodeKeyPoints(xml, keyPoints));
        EXPECT_FALSE(readGameSettings(xml, pillarStartX, medals));
        EXPECT_FALSE(readResourceGroups(xml, groups));
        EXPECT_FALSE(readDataConfig(xml, items));

        EXPECT_EQ(pipelines.size(), 1u);
        EXPECT_EQ(pages, std::vector<std::string>{"kept"});
        EXPECT_EQ(counts, std::vector<int32_t>{1});
        EXPECT_EQ(keyPoints.size(), 1u);
        EXPECT_EQ(pillarStartX, 3.0f);
        EXPECT_EQ(medals, (MedalNames{"a", "b", "c", "d"}));
        EXPECT_EQ(groups.size(), 1u);
        EXPECT_EQ(items.size(), 1u);
    }
    // Without this lower bound the test would pass on an empty folder, having checked nothing.
    EXPECT_GE(documents, 5);
}

}  // namespace
