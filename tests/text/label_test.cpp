/*
 * Checks how Label lays out text from a bitmap font and hands its glyphs to a renderer. Tests
 * create a label, then compare its size, glyph count or glyph origins with numbers worked out from
 * the metrics of the test font, or draw it into a recording renderer and inspect the quads.
 * Heights are measured upwards, so the first line of several has the largest y. The fixture keeps
 * an autorelease pool open throughout each test, TearDown included, and empties the shared caches
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/resources/texture_cache.h"
#include "engine/text/label.h"
#include "tests/render/recording_renderer.h"
#include "tests/render/render_test_support.h"

namespace stage {
namespace {

// The test font: line height 24; digits and "%" advance 14, with their 12×20 picture 1 right of
// the pen and 2 below the line's top; a space advances 8; "1" then "1" kerns by -2.
constexpr const char* kFont = "fonts/digits.fnt";

class LabelTest : public testing::ResourceTreeFixture {
  protected:
    void TearDown() override {
        forgetBitmapFonts();
        TextureCache::shared().removeAll();
        ResourceTreeFixture::TearDown();
    }
    // Keeps the order of the label's quads, which the tests expect to be the order of the
    // characters in the text.
    static std::vector<Vec2> glyphOrigins(const Label* label) {
        std::vector<Vec2> origins;
        for (const auto& quad : label->glyphQuads()) origins.push_back(quad.quad.origin);
        return origins;
    }
    AutoreleasePool pool;
};

TEST_F(LabelTest, TheSizeIsTheLineWidthByTheLineHeightAndTheAnchorTheCentre) {
    // The pen stands at 0 and then 14, so the pictures start at 1 and 15. Their bottom is at 24 -
    // 2 - 20 = 2.
    Label* label = Label::create(kFont, "10");
    EXPECT_EQ(label->size(), Size(28, 24));
    EXPECT_EQ(label->anchor(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->glyphCount(), 2);
    EXPECT_EQ(glyphOrigins(label), (std::vector<Vec2>{{1, 2}, {15, 2}}));
    // Two advances less the kerning: 14 + 14 - 2 = 26.
    EXPECT_EQ(Label::create(kFont, "11")->size().width, 26);  // kerned
}

struct AlignCase {
    TextAlignment alignment;
    float firstLineX;
};

TEST_F(LabelTest, LinesAlignLeftCentredOrRightWithinTheWidestLine) {
    // The lines are 14 and 42 wide, which leaves 28 to share out. The short line shifts by 0, 14
    // or 28, plus the 1 between pen and picture; the wide line stays at 1 whatever the alignment.
    const AlignCase cases[] = {
        {TextAlignment::Left, 1}, {TextAlignment::Center, 15}, {TextAlignment::Right, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Label* label = Label::create(kFont, "2\n203", c.alignment);
        EXPECT_EQ(label->size(), Size(42, 48));
        const std::vector<Vec2> origins = glyphOrigins(label);
        ASSERT_EQ(origins.size(), 4u);
        EXPECT_EQ(origins[0], Vec2(c.firstLineX, 26));  // the first line is the top one
        EXPECT_EQ(origins[1], Vec2(1, 2));
    }
}

struct WrapCase {
    const char* text;
    float lineWidth;
    Size size;
};

TEST_F(LabelTest, WordsWrapAtSpacesToFitTheLineWidth) {
    // A word "10" is 28 wide, two with a space 64 and three 100. So 40 holds one word a line, 80
    // holds two, and 0 turns wrapping off. With a line width set, the label reports that width
    // even when its text is narrower or, as with the 42 of "100", wider.
    const WrapCase cases[] = {
        {"10 10 10", 40, {40, 72}},  {"10 10 10", 80, {80, 48}}, {"10 10 10", 0, {100, 24}},
        {"100 1", 10, {10, 48}},  // a word wider than the line gets its own line
        {"10\n10 10", 80, {80, 48}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.lineWidth));
        Label* label = Label::create(kFont, c.text, TextAlignment::Left, c.lineWidth);
        EXPECT_EQ(label->size(), c.size);
    }
}

TEST_F(LabelTest, CharactersWithoutGlyphsAndBrokenUtf8AreSkipped) {
    // The literals are split because a hex escape would otherwise swallow the digits after it. The
    // cases are a letter the font lacks, a valid two-byte character it lacks, a byte that UTF-8
    // never uses, and a three-byte sequence cut short.
    const std::pair<const char*, int> cases[] = {{"1x0", 2},
                                                 {"1\xC3\xA9"
                                                  "0",
                                                  2},
                                                 {"\xFF"
                                                  "12\xE2\x82",
                                                  2},
                                                 {"", 0}};
    for (const auto& [text, glyphs] : cases) {
        SCOPED_TRACE(text);
        Label* label = Label::create(kFont, text);
        EXPECT_EQ(label->glyphCount(), glyphs);
        // Skipped characters must not advance the pen either.
        EXPECT_EQ(label->size().width, 14.0f * static_cast<float>(glyphs));
    }
}

TEST_F(LabelTest, SettingTheTextLaysItOutAgain) {
    Label* label = Label::create(kFont, "0");
    label->setText("42%");
    EXPECT_EQ(label->text(), "42%");
    EXPECT_EQ(label->glyphCount(), 3);
    EXPECT_EQ(label->size(), Size(42, 24));
}

TEST_F(LabelTest, AMissingFontMakesAnEmptyLabelAndOneLogLine) {
    Label* label = Label::create("fonts/none.fnt", "12");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "12");
    EXPECT_EQ(label->glyphCount(), 0);
    EXPECT_EQ(label->size(), Size(0, 0));
    EXPECT_EQ(label->font(), nullptr);
    EXPECT_EQ(logLines.size(), 1u);
    testing::RecordingRenderer renderer;
    // Drawing without a font must be harmless and send no quads.
    label->draw(renderer, Affine::identity(), 1);
    EXPECT_TRUE(renderer.quads.empty());
}

TEST_F(LabelTest, GlyphsDrawFromThePageTintedWithTheLabelColour) {
    Label* label = Label::create(kFont, "1%");
    label->setColor({200, 100, 0});
    testing::RecordingRenderer renderer;
    label->draw(renderer, Affine::identity(), 0.25f);
    ASSERT_EQ(renderer.quads.size(), 2u);
    EXPECT_EQ(renderer.quads[0].quad.sourcePx, Rect(16, 0, 12, 20));
    EXPECT_EQ(renderer.quads[1].quad.sourcePx, Rect(160, 0, 12, 20));
    for (const auto& drawn : renderer.quads) {
        // The lookup only consults the cache, so the page must have been loaded through it under
        // this name.
        EXPECT_EQ(drawn.quad.texture, TextureCache::shared().find("fonts/digits.png"));
        EXPECT_EQ(drawn.quad.tint, (Color3{200, 100, 0}));
        EXPECT_FLOAT_EQ(drawn.opacity, 0.25f);
    }
}

}  // namespace
}  // namespace stage
