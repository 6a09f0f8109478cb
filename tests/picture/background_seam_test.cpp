// The scrolling background is two copies side by side, each of two tiles of the same art: where
// two tiles meet, by day and by night, at one pixel a point and scaled as a window shows it, the
// picture goes on as it does between any two columns of a tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/core/engine.h"
#include "engine/core/view.h"
#include "engine/files/file_utils.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/scenefile/loader_registry.h"
#include "engine/scenefile/scene_reader.h"
#include "engine/scenefile/timeline_player.h"

namespace {

constexpr float kDesignWidthPt = stage::kDefaultDesignSize.width;
constexpr float kDesignHeightPt = stage::kDefaultDesignSize.height;
// One tile of the background art, and where the test puts the meeting of two tiles.
constexpr float kTileWidthPt = 1304;
constexpr float kSeamAtPt = 321;
// The hills' band, bottom and top in design points: every hump and valley of both rows of hills
// and the bushes (the ground strip below it is tested by the game's own screenshots).
constexpr float kHillsBottomPt = 110;
constexpr float kHillsTopPt = 330;
// A step between two neighbouring pixels: a channel changes by more than this.
constexpr int kStepChannel = 40;
// Rows a seam may step more than its neighbour columns do: antialiased edges round alike.
constexpr int kSlackRows = 3;

struct SeamCase {
    const char* name;
    const char* timeline;
    int widthPx;
    int heightPx;
};

class BackgroundSeamTest : public ::testing::TestWithParam<SeamCase> {
  protected:
    void SetUp() override {
        stage::Engine::shared().reset();
        stage::FileUtils::shared().setResourceRoot(WINGBEAT_PACKAGE_DIR);
        stage::FileUtils::shared().setSearchPaths({"spriteBuilder"});
        for (const char* sheet : {"img/game/game_bg.plist", "img/game/game_sky.plist"})
            ASSERT_TRUE(stage::SpriteFrameCache::shared().addSheet(sheet)) << sheet;
    }
    void TearDown() override {
        stage::Engine::shared().reset();
        stage::SpriteFrameCache::shared().removeAll();
        stage::TextureCache::shared().removeAll();
    }
};

// Rows between `topPx` and `bottomPx` where columns x and x + 1 step.
int steppingRows(const stage::Image& frame, int x, int topPx, int bottomPx) {
    int rows = 0;
    for (int y = topPx; y < bottomPx; ++y) {
        const stage::Color4 a = frame.pixel(x, y);
        const stage::Color4 b = frame.pixel(x + 1, y);
        const int step = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        rows += step > kStepChannel ? 1 : 0;
    }
    return rows;
}

TEST_P(BackgroundSeamTest, TwoTilesMeetAsTwoColumnsOfOneTileDo) {
    const SeamCase& c = GetParam();
    stage::AutoreleasePool pool;
    stage::Scene* scene = stage::Scene::create();
    stage::Engine::shared().runFirstScene(scene);
    stage::SceneReader* reader = stage::SceneReader::create(stage::NodeLoaderRegistry::shared());
    reader->setUnknownClassFallback("Layer");
    stage::Node* background = reader->readFile("Animation_Bg.ccbi", nullptr);
    ASSERT_NE(background, nullptr);
    background->setPosition({kSeamAtPt - kTileWidthPt, 0});
    scene->addChild(background);
    ASSERT_TRUE(reader->timelinePlayer()->runTimeline(c.timeline));
    stage::Engine::shared().tick();

    auto renderer = stage::SdlRenderer::createOffscreen(c.widthPx, c.heightPx);
    ASSERT_TRUE(renderer);
    renderer->beginFrame();
    stage::drawTree(*renderer, scene);
    renderer->present();
    std::optional<stage::Image> frame = renderer->capture();
    ASSERT_TRUE(frame);

    const float pxPerPt = static_cast<float>(c.widthPx) / kDesignWidthPt;
    const int seamPx = static_cast<int>(std::lround(kSeamAtPt * pxPerPt));
    const auto rowOf = [&](float designY) {
        return static_cast<int>(std::lround((kDesignHeightPt - designY) * pxPerPt));
    };
    const int top = rowOf(kHillsTopPt), bottom = rowOf(kHillsBottomPt);
    // Scaled, the seam falls within a pixel of where it would be drawn exactly.
    int atSeam = 0, besideIt = 0;
    for (int x = seamPx - 2; x <= seamPx; ++x)
        atSeam = std::max(atSeam, steppingRows(*frame, x, top, bottom));
    for (int offset = 3; offset <= 6; ++offset) {
        besideIt = std::max({besideIt, steppingRows(*frame, seamPx - 1 - offset, top, bottom),
                             steppingRows(*frame, seamPx - 1 + offset, top, bottom)});
    }
    EXPECT_LE(atSeam, besideIt + kSlackRows)
        << "where two tiles meet (about column " << seamPx << ") the columns step in " << atSeam
        << " rows of the hills; a few columns beside it in " << besideIt;
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, BackgroundSeamTest,
                         ::testing::Values(SeamCase{"DayOnePixelAPoint", "Day", 640, 1136},
                                           SeamCase{"NightOnePixelAPoint", "Night", 640, 1136},
                                           SeamCase{"DayInAScaledWindow", "Day", 576, 1024},
                                           SeamCase{"NightInAScaledWindow", "Night", 576, 1024}),
                         [](const ::testing::TestParamInfo<SeamCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
