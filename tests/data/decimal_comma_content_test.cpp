// The packaged content read under a decimal-comma locale, as a JVM host that took the German
// locale from its environment reads it: every sprite sheet and the collision key points come out
// exactly as under the "C" locale. The content has fractional numbers ("{0,2.5}", "6.5,899.5"),
// which a locale-bound reader refuses or cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/data/ConfigReaders.h"
#include "engine/resources/sheet_reader.h"
#include "tests/support/decimal_comma_locale.h"

namespace {

namespace fs = std::filesystem;

// Returns the whole file unaltered. A file that can't be opened gives an empty string, not an
// error, so it is for the caller to notice.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Works for negative numbers as well: floor(-2.5) is -3, which differs, while floor(-3) is -3.
bool hasFraction(float value) {
    return value != std::floor(value);
}

// Searches the package tree at any depth. The extension is compared case-sensitively, so a file
// ending in ".PLIST" would not be picked up.
std::vector<fs::path> packagedSheets() {
    std::vector<fs::path> sheets;
    for (const auto& entry : fs::recursive_directory_iterator(WINGBEAT_PACKAGE_ROOT)) {
        if (entry.path().extension() == ".plist")
            sheets.push_back(entry.path());
    }
    return sheets;
}

// Reads each sheet twice from the same text, so the locale is the one thing that differs between
// the two results.
TEST(DecimalCommaContentTest, EverySpriteSheetReadsAsUnderTheCLocale) {
    const std::vector<fs::path> sheets = packagedSheets();
    ASSERT_FALSE(sheets.empty());
    int fractionalOffsets = 0;
    for (const fs::path& path : sheets) {
        SCOPED_TRACE(path.string());
        const std::string text = fileText(path);
        const std::optional<stage::SheetContents> plain = stage::readSheet(text, path.string());
        ASSERT_TRUE(plain);
        std::optional<stage::SheetContents> german;
        {
            // The inner block limits the life of the locale object to the second read. The
            // comparisons and their messages run outside it.
            const stage::testing::DecimalCommaLocale locale;
            german = stage::readSheet(text, path.string());
        }
        ASSERT_TRUE(german);
        // This has to be an ASSERT: the loop below indexes the second result by positions of the
        // first, and a shorter list would be read past its end.
        ASSERT_EQ(german->frames.size(), plain->frames.size());
        for (std::size_t i = 0; i < plain->frames.size(); ++i) {
            const auto& [name, layout] = plain->frames[i];
            SCOPED_TRACE(name);
            // Comparing names at the same index checks the frame order as well.
            EXPECT_EQ(german->frames[i].first, name);
            EXPECT_EQ(german->frames[i].second.rectPx, layout.rectPx);
            EXPECT_EQ(german->frames[i].second.offsetPx, layout.offsetPx);
            EXPECT_EQ(german->frames[i].second.originalSizePx, layout.originalSizePx);
            // Counts a frame at most once: an offset of {0, 2.5} adds 1, and so does {1.5, 2.5}.
            fractionalOffsets += hasFraction(layout.offsetPx.x) || hasFraction(layout.offsetPx.y);
        }
    }
    // Whole numbers read alike under either locale, so a package without fractions would pass
    // without testing the decimal separator.
    EXPECT_GT(fractionalOffsets, 0) << "no sheet has a fractional offset: nothing was shown";
}

TEST(DecimalCommaContentTest, CollisionKeyPointsKeepTheirFractions) {
    const std::string xml = fileText(fs::path(WINGBEAT_PACKAGE_ROOT) / "xml/nodeinfo.xml");
    NodeKeyPointTable plain;
    ASSERT_TRUE(readNodeKeyPoints(xml, plain));
    NodeKeyPointTable german;
    {
        const stage::testing::DecimalCommaLocale locale;
        ASSERT_TRUE(readNodeKeyPoints(xml, german));
    }
    // Compares the two nested tables whole: scene names, node names, and the points in their
    // order.
    EXPECT_EQ(german, plain);
    int fractional = 0;
    for (const auto& [ccb, nodes] : plain) {
        for (const auto& [node, points] : nodes) {
            for (const stage::Vec2& point : points)
                fractional += hasFraction(point.x) || hasFraction(point.y);
        }
    }
    // Equal tables prove nothing about fractions unless some coordinate has one, which also covers
    // a table that came out empty.
    EXPECT_GT(fractional, 0) << "no key point has a fraction: nothing was shown";
}

}  // namespace
