// The text and XML variants of bitmap fonts read alike, and fail alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "engine/resources/texture_cache.h"
#include "engine/text/bitmap_font.h"
#include "tests/render/render_test_support.h"

namespace stage {
namespace {

// The font and texture caches are shared across tests, so both are emptied before the base fixture
// tears down; otherwise a later test could be handed a font without its file being read.
class BitmapFontVariantsTest : public testing::ResourceTreeFixture {
  protected:
    void TearDown() override {
        forgetBitmapFonts();
        TextureCache::shared().removeAll();
        ResourceTreeFixture::TearDown();
    }
};

// Every field of a glyph, to compare two at once.
auto fieldsOf(const Glyph& g) {
    return std::make_tuple(g.xPx, g.yPx, g.widthPx, g.heightPx, g.xOffsetPx, g.yOffsetPx,
                           g.xAdvancePx, g.page);
}

TEST_F(BitmapFontVariantsTest, TheXmlVariantReadsToTheSameGlyphsKerningsAndPage) {
    RefPtr<BitmapFont> text = loadBitmapFont("fonts/digits.fnt");
    RefPtr<BitmapFont> xml = loadBitmapFont("fonts/digits_xml.fnt");
    ASSERT_TRUE(text);
    ASSERT_TRUE(xml);
    const BitmapFontDescription& a = text->description();
    const BitmapFontDescription& b = xml->description();
    EXPECT_EQ(b.lineHeightPx, a.lineHeightPx);
    EXPECT_EQ(b.basePx, a.basePx);
    EXPECT_EQ(b.pageFiles, a.pageFiles);
    EXPECT_EQ(b.kerningsPx, a.kerningsPx);
    ASSERT_EQ(b.glyphs.size(), 12u);
    ASSERT_EQ(b.glyphs.size(), a.glyphs.size());
    // The sizes are already known to be equal, so finding each code point of one map in the other
    // also proves that the other has no extra glyphs.
    for (const auto& [codePoint, glyph] : a.glyphs) {
        // This must stop the test, since at() throws for a code point that is absent.
        ASSERT_EQ(b.glyphs.count(codePoint), 1u) << static_cast<int>(codePoint);
        EXPECT_EQ(fieldsOf(b.glyphs.at(codePoint)), fieldsOf(glyph)) << static_cast<int>(codePoint);
    }
    // The page is the same image, found beside the font file.
    EXPECT_EQ(xml->page(0), text->page(0));
    // Two null pages would also have compared equal above.
    ASSERT_NE(xml->page(0), nullptr);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(BitmapFontVariantsTest, AByteOrderMarkAndBlanksBeforeTheXmlAreFine) {
    // The three bytes of the UTF-8 mark, a newline and two spaces come before the first tag. A
    // font with neither glyphs nor pages still counts as read.
    const std::optional<BitmapFontDescription> font =
        readBitmapFont("\xEF\xBB\xBF\n  <font><common lineHeight=\"9\"/></font>", "bom.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->lineHeightPx, 9);
}

TEST_F(BitmapFontVariantsTest, EveryMalformedXmlFontLoadsNothingAndLogsOneLineWithItsName) {
    int checked = 0;
    // Listing the folder covers a newly added sample without a change here. The count at the end
    // keeps a nearly empty folder from passing unnoticed.
    for (const auto& entry : std::filesystem::directory_iterator(root / "fonts/malformed_xml")) {
        const std::string name = "fonts/malformed_xml/" + entry.path().filename().string();
        SCOPED_TRACE(name);
        logLines.clear();
        EXPECT_FALSE(loadBitmapFont(name));
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(name), std::string::npos) << logLines[0];
        ++checked;
    }
    EXPECT_GE(checked, 9);
}

TEST_F(BitmapFontVariantsTest, EveryTruncationOfTheXmlFontFailsCleanlyOrReadsASubset) {
    // Cut anywhere, the file is either refused with one line or gives at most the whole font.
    const std::optional<std::string> whole = FileUtils::shared().readAll("fonts/digits_xml.fnt");
    ASSERT_TRUE(whole);
    // Starts with empty input and stops one byte short of the whole file.
    for (std::size_t length = 0; length < whole->size(); ++length) {
        logLines.clear();
        const auto font = readBitmapFont(std::string_view(*whole).substr(0, length), "cut.fnt");
        if (font) {
            EXPECT_LE(font->glyphs.size(), 12u) << length;
        } else {
            EXPECT_EQ(logLines.size(), 1u) << length;
        }
    }
}

}  // namespace
}  // namespace stage
