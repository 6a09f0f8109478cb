/*
 * Checks how SpritebuilderBase::split cuts text at any character of a delimiter set and adds the
 * pieces to the caller's vector.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Base/SpritebuilderBase.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(SplitTest, DelimiterRunsCountAsOneSeparator) {
    struct Case {
        std::string text, delimiters;
        Pieces pieces;
    };
    // A leading delimiter leaves an empty first piece while a trailing one adds nothing, so ";"
    // gives one empty piece, just as empty text does.
    const Case cases[] = {
        {"a;b", ";", {"a", "b"}},
        {"a;;b", ";", {"a", "b"}},
        {"a;", ";", {"a"}},
        {";a", ";", {"", "a"}},
        {"", ";", {""}},
        {";", ";", {""}},
        {"a", ";", {"a"}},
        {"playAnimation@Open;ChangeScene@Home", ";", {"playAnimation@Open", "ChangeScene@Home"}},
        {"a,b;c", ";,", {"a", "b", "c"}},
        {"x@@y@z", "@", {"x", "y", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each row, since split appends.
        Pieces out;
        SpritebuilderBase::split(c.text, c.delimiters, out);
        EXPECT_EQ(out, c.pieces);
    }
}

TEST(SplitTest, AppendsWithoutClearing) {
    Pieces out{"kept"};
    SpritebuilderBase::split("a;b", ";", out);
    EXPECT_EQ(out, (Pieces{"kept", "a", "b"}));
}

}  // namespace
