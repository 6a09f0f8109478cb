/*
 * Checks loading of bitmap fonts: glyph metrics, kerning, page images and the handling of bad
 * input. Fonts come from files in a test resource tree, and some tests write a small font there
 * themselves. A broken description must load nothing, whereas a page that cannot be used costs
 * only the image. Loaded fonts and textures are shared across the process, so the fixture drops
 * both after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/resources/texture_cache.h"
#include "engine/text/bitmap_font.h"
#include "tests/render/render_test_support.h"

namespace stage {
namespace {

class BitmapFontTest : public testing::ResourceTreeFixture {
  protected:
    void TearDown() override {
        // Loaded fonts outlive their files, as AFontIsReadOncePerFile shows, so without this a
        // later test could be served a font from an earlier tree.
        forgetBitmapFonts();
        TextureCache::shared().removeAll();
        ResourceTreeFixture::TearDown();
    }
};

TEST_F(BitmapFontTest, ReadsGlyphsKerningAndThePageBesideTheFontFile) {
    RefPtr<BitmapFont> font = loadBitmapFont("fonts/digits.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->lineHeightPx(), 24);
    EXPECT_EQ(font->description().basePx, 20);
    const Glyph* one = font->glyph(U'1');
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->xPx, 16);
    EXPECT_EQ(one->widthPx, 12);
    EXPECT_EQ(one->heightPx, 20);
    EXPECT_EQ(one->xOffsetPx, 1);
    EXPECT_EQ(one->yOffsetPx, 2);
    EXPECT_EQ(one->xAdvancePx, 14);
    EXPECT_EQ(font->glyph(U'A'), nullptr);
    // Kerning is looked up per pair: '1' followed by '1' moves closer by 2, and a pair the font
    // does not list gives 0.
    EXPECT_EQ(font->kerningPx(U'1', U'1'), -2);
    EXPECT_EQ(font->kerningPx(U'1', U'0'), 0);
    ASSERT_NE(font->page(0), nullptr);
    // The page is named relative to the font file and must be the very texture the cache holds,
    // not a second copy.
    EXPECT_EQ(font->page(0), TextureCache::shared().find("fonts/digits.png"));
    EXPECT_EQ(font->page(1), nullptr);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(BitmapFontTest, AFontIsReadOncePerFile) {
    RefPtr<BitmapFont> first = loadBitmapFont("fonts/digits.fnt");
    // With the file gone, the second load can only succeed from memory.
    std::filesystem::remove(root / "fonts/digits.fnt");
    EXPECT_EQ(loadBitmapFont("fonts/digits.fnt"), first);
}

TEST_F(BitmapFontTest, EveryMalformedFontLoadsNothingAndLogsOneLine) {
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / "fonts/malformed")) {
        const std::string name = "fonts/malformed/" + entry.path().filename().string();
        SCOPED_TRACE(name);
        // Cleared per file, so the count below belongs to this font alone.
        logLines.clear();
        EXPECT_FALSE(loadBitmapFont(name));
        EXPECT_EQ(logLines.size(), 1u);
        ++checked;
    }
    // Keeps the loop from passing on an empty or thinned-out folder.
    EXPECT_GE(checked, 10);
}

TEST_F(BitmapFontTest, AMissingFontLogsOnce) {
    EXPECT_FALSE(loadBitmapFont("fonts/none.fnt"));
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(BitmapFontTest, APageThatDoesNotLoadKeepsTheGlyphsButNoImage) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the font is loaded. Character 48 is '0', the glyph asked for below.
    std::ofstream(path("fonts/lost.fnt"))
        << "common lineHeight=24 base=20 pages=1\npage id=0 file=\"gone.png\"\n"
           "char id=48 x=0 y=0 width=12 height=20 xoffset=1 yoffset=2 xadvance=14 page=0\n";
    RefPtr<BitmapFont> font = loadBitmapFont("fonts/lost.fnt");
    ASSERT_TRUE(font);
    EXPECT_NE(font->glyph(U'0'), nullptr);
    EXPECT_EQ(font->page(0), nullptr);
    EXPECT_FALSE(logLines.empty());
}

TEST_F(BitmapFontTest, APageNameThatClimbsOutOfTheTreeIsRefused) {
    // The page exists just outside the resource root; the font must not reach it.
    const std::string outside = "wingbeat-outside-" + std::to_string(::getpid()) + ".png";
    // The process id in the name keeps test runs that share the parent folder apart.
    ASSERT_TRUE(writePng(testing::makeFontPage(), (root.parent_path() / outside).string()));
    // From "fonts/", the first ".." leads to the resource root and the second to the folder above
    // it, where the image was written.
    std::ofstream(path("fonts/climb.fnt"))
        << "common lineHeight=24 base=20 pages=1\npage id=0 file=\"../../" << outside
        << "\"\nchar id=48 x=0 y=0 width=12 height=20 xoffset=1 yoffset=2 xadvance=14\n";
    RefPtr<BitmapFont> font = loadBitmapFont("fonts/climb.fnt");
    // Removed ahead of the assertions, since a fatal one would return and leave the file behind.
    std::filesystem::remove(root.parent_path() / outside);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->page(0), nullptr);
    ASSERT_FALSE(logLines.empty());
    // The wording separates a refusal from a file that was merely not found.
    EXPECT_NE(logLines[0].find("refused"), std::string::npos) << logLines[0];
}

}  // namespace
}  // namespace stage
