/*
 * Checks the parser that turns the text of an input script into events sorted by tick, or into an
 * error naming the file and line. The file name passed in is used only for messages here, and no
 * file is opened. One long script covers the accepted forms, and a table of single bad lines
 * covers the refusals.
 */
#include "hosts/desktop/input_script.h"

#include <gtest/gtest.h>

namespace wingbeat {
namespace {

TEST(InputScriptTest, ReadsEveryEventInTickOrderKeepingTheLineOrderWithinATick) {
    const ParsedScript parsed = parseInputScript(R"(# a whole run
12 tap 320 568
3 down 100.5 200   # the finger goes down
3 move 110 -20
4 up 110 210
90 press UseItem@continue
95 purchase {"itemCount":1, "note":"#1"} # bought
120 background
180 foreground
200 clock +3600
201 clock -60.5
)",
                                                 "run.txt");
    ASSERT_TRUE(parsed.events) << parsed.error;
    const std::vector<ScriptEvent>& events = *parsed.events;
    ASSERT_EQ(events.size(), 10u);
    // The tap at tick 12 is written first but comes out fourth, behind the events of ticks 3 and
    // 4. The down and the move share tick 3 and keep their written order, without which the finger
    // would move before it touched.
    EXPECT_EQ(events[0].action, ScriptAction::Down);
    EXPECT_EQ(events[0].location, stage::Vec2(100.5f, 200));
    // Lines count from 1 and include comments, and the number still refers to the text after
    // sorting.
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[1].action, ScriptAction::Move);
    // A finger may leave the screen, so negative coordinates are accepted.
    EXPECT_EQ(events[1].location, stage::Vec2(110, -20));
    EXPECT_EQ(events[2].action, ScriptAction::Up);
    EXPECT_EQ(events[3].action, ScriptAction::Tap);
    EXPECT_EQ(events[3].tick, 12u);
    EXPECT_EQ(events[4].action, ScriptAction::Press);
    EXPECT_EQ(events[4].text, "UseItem@continue");
    EXPECT_EQ(events[5].action, ScriptAction::Purchase);
    // The "#" inside the JSON stays, while the comment after the closing brace and the space
    // before it are cut off.
    EXPECT_EQ(events[5].text, R"({"itemCount":1, "note":"#1"})");
    EXPECT_EQ(events[6].action, ScriptAction::Background);
    EXPECT_EQ(events[7].action, ScriptAction::Foreground);
    EXPECT_EQ(events[8].seconds, 3600);
    EXPECT_EQ(events[9].seconds, -60.5);
}

TEST(InputScriptTest, AnEmptyScriptHasNoEvents) {
    const ParsedScript parsed = parseInputScript("# nothing\n\n   \n", "empty.txt");
    // An empty list is a success, unlike a refused script, which has no list at all.
    ASSERT_TRUE(parsed.events);
    EXPECT_TRUE(parsed.events->empty());
}

struct BadLineCase {
    const char* line;
    const char* messagePart;
};

void PrintTo(const BadLineCase& c, std::ostream* os) {
    *os << c.line;
}

class BadScriptLineTest : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(BadScriptLineTest, IsRefusedNamingTheFileAndLine) {
    const ParsedScript parsed = parseInputScript(
        std::string("1 tap 1 1\n# fine so far\n") + GetParam().line + "\n", "run.txt");
    EXPECT_FALSE(parsed.events);
    // rfind starting at 0 can match only at the very beginning, so this tests the prefix.
    EXPECT_EQ(parsed.error.rfind("run.txt:3: ", 0), 0u) << parsed.error;
    EXPECT_NE(parsed.error.find(GetParam().messagePart), std::string::npos) << parsed.error;
}

// 1e39 fits a double but not the float that holds a coordinate, so it must be refused before it is
// narrowed. The clock cases separate text that is no number from numbers that are too large in
// either direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScriptLineTest,
    ::testing::Values(BadLineCase{"tap 1 1", "'tap' is not a tick number"},
                      BadLineCase{"-1 tap 1 1", "'-1' is not a tick number"},
                      BadLineCase{"5 jump 1 1", "'jump' is not an event"},
                      BadLineCase{"5", "an event is missing"},
                      BadLineCase{"5 tap 1", "tap needs X and Y"},
                      BadLineCase{"5 down one 2", "must be numbers"},
                      BadLineCase{"5 move 1 2 3", "move needs X and Y"},
                      BadLineCase{"5 press", "press needs one button name"},
                      BadLineCase{"5 press two words", "press needs one button name"},
                      BadLineCase{"5 purchase", "purchase needs the result text"},
                      BadLineCase{"5 background now", "background takes nothing"},
                      BadLineCase{"5 clock soon", "clock needs one jump"},
                      BadLineCase{"5 clock", "clock needs one jump"},
                      BadLineCase{"5 clock +1e308", "a jump is at most"},
                      BadLineCase{"5 clock -3e11", "a jump is at most"},
                      BadLineCase{"5 tap 1e39 1", "must lie within"},
                      BadLineCase{"5 up 1 -2000000", "must lie within"}));

}  // namespace
}  // namespace wingbeat
