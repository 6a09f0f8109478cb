/*
 * Loads sprite sheets from the fixture tree, and one from inline text, and checks the frames,
 * textures and log lines that result. Most tests go through the shared SpriteFrameCache, which
 * reads a sheet and files its frames by name, while TextureCache supplies the image. The two
 * caches outlive a test, so the fixture empties them after each one. The captured log lines are
 * part of the contract: a sheet that is refused must leave exactly one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/resources/sheet_reader.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "tests/render/render_test_support.h"

namespace stage {
namespace {

class SheetTest : public testing::ResourceTreeFixture {
  protected:
    void TearDown() override {
        SpriteFrameCache::shared().removeAll();
        TextureCache::shared().removeAll();
        ResourceTreeFixture::TearDown();
    }
};

// One row of the table below, with lengths in texture pixels.
struct ExpectedFrame {
    const char* name;
    Rect rectPx;
    bool rotated;
    Vec2 offsetPx;
    Size originalSizePx;
};

TEST_F(SheetTest, BothKeyLayoutsGiveRectsTurnsTrimsAndAliases) {
    // A turned frame keeps its upright size, 12 by 8, in rectPx, with the turn given only by the
    // flag. The alias row repeats the layout of the frame it stands for. Both sheets are in the
    // cache at once, so their frame names must differ for each row to reach its own frame.
    const ExpectedFrame expected[] = {
        {"arrow.png", {0, 0, 12, 8}, false, {0, 0}, {12, 8}},
        {"arrow_turned.png", {16, 0, 12, 8}, true, {0, 0}, {12, 8}},
        {"trimmed.png", {32, 0, 8, 8}, false, {2, 2}, {16, 16}},
        {"f3_arrow_turned.png", {16, 0, 12, 8}, true, {0, 0}, {12, 8}},
        {"f3_alias.png", {16, 0, 12, 8}, true, {0, 0}, {12, 8}},
        {"f3_trimmed.png", {32, 0, 8, 8}, false, {2, 2}, {16, 16}},
    };
    ASSERT_TRUE(SpriteFrameCache::shared().addSheet("sheets/sheet.plist"));
    ASSERT_TRUE(SpriteFrameCache::shared().addSheet("sheets/sheet3.plist"));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        SpriteFrame* frame = SpriteFrameCache::shared().frame(e.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->layout().rectPx, e.rectPx);
        EXPECT_EQ(frame->layout().rotated, e.rotated);
        EXPECT_EQ(frame->layout().offsetPx, e.offsetPx);
        EXPECT_EQ(frame->originalSizePx(), e.originalSizePx);
        ASSERT_NE(frame->texture(), nullptr);
        EXPECT_EQ(frame->texture(),
                  TextureCache::shared().find("sheets/sheet.png"));  // from the metadata
    }
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SheetTest, OffsetComesFromTheColourRectWhenTheSheetGivesNone) {
    const std::string sheet = R"(<plist><dict><key>frames</key><dict>
        <key>t.png</key><dict><key>frame</key><string>{{32,0},{8,8}}</string>
        <key>sourceColorRect</key><string>{{6,2},{8,8}}</string><key>sourceSize</key><string>{16,16}</string>
        </dict></dict></dict></plist>)";
    std::optional<SheetContents> contents = readSheet(sheet, "inline");
    ASSERT_TRUE(contents);
    ASSERT_EQ(contents->frames.size(), 1u);
    // The colour rect's centre is (6 + 4, 2 + 4) = (10, 6) and the picture's centre is (8, 8). The
    // sheet counts y downwards and the offset counts it upwards, so the result is (10 - 8, 8 - 6)
    // = (2, 2); without the turn of y it would be (2, -2).
    EXPECT_EQ(contents->frames[0].second.offsetPx, Vec2(2, 2));
    EXPECT_EQ(contents->textureFileName, "");
}

TEST_F(SheetTest, EveryMalformedSheetLoadsNothingAndLogsOneLine) {
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / "sheets/malformed")) {
        const std::string name = "sheets/malformed/" + entry.path().filename().string();
        SCOPED_TRACE(name);
        // The log gathers lines over the whole test, so it is cleared for each file to make the
        // count of one hold.
        logLines.clear();
        EXPECT_FALSE(SpriteFrameCache::shared().addSheet(
            name, TextureCache::shared().load("sheets/sheet.png")));
        EXPECT_EQ(logLines.size(), 1u);
        EXPECT_TRUE(SpriteFrameCache::shared().framesOfSheet(name).empty());
        EXPECT_EQ(SpriteFrameCache::shared().frame("ok.png"),
                  nullptr);  // the good frame before the bad one
        ++checked;
    }
    // An empty folder would pass the loop without checking anything. The lower bound prevents that
    // and still lets more malformed sheets be added.
    EXPECT_GE(checked, 15);
}

TEST_F(SheetTest, AMissingSheetLogsOnceAndAddsNothing) {
    EXPECT_FALSE(SpriteFrameCache::shared().addSheet("sheets/none.plist", "sheets/sheet.png"));
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(SheetTest, AFailedTextureStillAddsTheFramesWithTheirSizes) {
    // The missing image does not make addSheet fail. The frame's size is known from the sheet
    // alone, so it is right even with a null texture.
    ASSERT_TRUE(SpriteFrameCache::shared().addSheet("sheets/sheet.plist", "sheets/missing.png"));
    SpriteFrame* frame = SpriteFrameCache::shared().frame("trimmed.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->texture(), nullptr);
    EXPECT_EQ(frame->originalSizePx(), Size(16, 16));
}

TEST_F(SheetTest, RemovingASheetKeepsTheFramesAnotherSheetReplaced) {
    Texture* texture = TextureCache::shared().load("sheets/sheet.png");
    ASSERT_TRUE(SpriteFrameCache::shared().addSheet("sheets/sheet.plist", texture));
    // The copy has the same frame names under another sheet name, so adding it replaces the first
    // sheet's entries.
    std::filesystem::copy_file(root / "sheets/sheet.plist", root / "sheets/again.plist");
    ASSERT_TRUE(SpriteFrameCache::shared().addSheet("sheets/again.plist", texture));
    // Holds its own reference, because removing the second sheet drops the cache's and the frame
    // is still read after that.
    RefPtr<SpriteFrame> replaced = SpriteFrameCache::shared().frame("arrow.png");

    SpriteFrameCache::shared().removeSheet("sheets/sheet.plist");
    // Removal must go by which sheet an entry now belongs to; going by the names listed in the
    // first sheet would delete the second sheet's frames.
    EXPECT_EQ(SpriteFrameCache::shared().frame("arrow.png"), replaced.get());
    SpriteFrameCache::shared().removeSheet("sheets/again.plist");
    EXPECT_EQ(SpriteFrameCache::shared().frame("arrow.png"), nullptr);
    EXPECT_EQ(replaced->originalSizePx(), Size(12, 8));  // a retained frame outlives its removal
}

}  // namespace
}  // namespace stage
