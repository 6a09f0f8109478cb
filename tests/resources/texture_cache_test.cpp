#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/base/autorelease_pool.h"
#include "engine/base/main_thread.h"
#include "engine/base/ref_ptr.h"
#include "engine/render/sdl_renderer.h"
#include "engine/resources/texture_cache.h"
#include "tests/render/render_test_support.h"

namespace stage {
namespace {

class TextureCacheTest : public testing::ResourceTreeFixture {
  protected:
    void SetUp() override {
        ResourceTreeFixture::SetUp();
        std::ofstream(path("garbage.png")) << "not an image at all";
    }
    void TearDown() override {
        waitForLoads();
        TextureCache::shared().removeAll();
        ResourceTreeFixture::TearDown();
    }
    // Runs main-thread tasks until every asynchronous load has completed (bounded, so a lost
    // completion fails the test instead of hanging it).
    void waitForLoads() {
        for (int i = 0; i < 10000 && TextureCache::shared().pendingLoads() > 0; ++i) {
            if (drainMainThreadTasks() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(TextureCache::shared().pendingLoads(), 0);
    }

    struct Completion {
        int request;
        Texture* texture;
        std::thread::id thread;
    };
    std::function<void(Texture*)> record(int request) {
        return [this, request](Texture* texture) {
            completions.push_back({request, texture, std::this_thread::get_id()});
        };
    }
    std::vector<Completion> completions;
};

TEST_F(TextureCacheTest, ASyncLoadIsCachedAndKnowsItsSizeWithoutARenderer) {
    Texture* texture = TextureCache::shared().load("sheets/sheet.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->widthPx(), 64);
    EXPECT_EQ(texture->heightPx(), 64);
    EXPECT_EQ(TextureCache::shared().load("sheets/sheet.png"), texture);
    EXPECT_EQ(TextureCache::shared().find("sheets/sheet.png"), texture);
    TextureCache::shared().remove("sheets/sheet.png");
    EXPECT_EQ(TextureCache::shared().find("sheets/sheet.png"), nullptr);
}

TEST_F(TextureCacheTest, RemovingTheUnusedForgetsWhatOnlyTheCacheHolds) {
    RefPtr<Texture> held = TextureCache::shared().load("sheets/sheet.png");
    Texture* unused = TextureCache::shared().load("fonts/digits.png");
    ASSERT_NE(unused, nullptr);
    AutoreleasePool::framePool().drain();  // a tick has ended: the loads' own references go
    TextureCache::shared().removeUnused();
    EXPECT_EQ(TextureCache::shared().find("sheets/sheet.png"), held.get());
    EXPECT_EQ(TextureCache::shared().find("fonts/digits.png"), nullptr);
    // Asked for again, it is read from its file again.
    Texture* again = TextureCache::shared().load("fonts/digits.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TextureCache::shared().find("fonts/digits.png"), again);
}

// Draws the whole of `texture` over an 8×8 output; the colour at its centre.
Color4 drawnCentre(SdlRenderer& renderer, Texture* texture) {
    renderer.setCanvasSize({8, 8});
    TexturedQuad quad;
    quad.texture = texture;
    quad.sourcePx = Rect(0, 0, 12, 8);  // the arrow: red top-left quadrant
    quad.quad = Rect(0, 0, 8, 8);
    renderer.beginFrame({0, 0, 0, 255});
    renderer.drawTexturedQuad(Affine::identity(), quad, 1);
    return renderer.capture()->pixel(1, 1);
}

TEST_F(TextureCacheTest, PixelsAreDecodedAtTheFirstDrawAndFreedOnceTheRendererHasThem) {
    Texture* texture = TextureCache::shared().load("sheets/sheet.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->widthPx(), 64);  // from the header
    EXPECT_FALSE(texture->holdsPixels());

    auto first = SdlRenderer::createOffscreen(8, 8);
    EXPECT_EQ(drawnCentre(*first, texture), testing::kRed);
    EXPECT_FALSE(texture->holdsPixels());
    // Another renderer gets its own copy from the file's bytes.
    auto second = SdlRenderer::createOffscreen(8, 8);
    EXPECT_EQ(drawnCentre(*second, texture), testing::kRed);
    EXPECT_FALSE(texture->holdsPixels());
    EXPECT_TRUE(logLines.empty());
}

// Without a renderer the loader only reads the file; with one it decodes ahead and the renderer
// takes its copy at once: either way no decoded pixels wait in memory.
TEST_F(TextureCacheTest, AsyncLoadsHoldNoDecodedPixelsWithOrWithoutARenderer) {
    TextureCache::shared().loadAsync("sheets/sheet.png", record(0));
    waitForLoads();
    ASSERT_NE(completions.at(0).texture, nullptr);
    EXPECT_FALSE(completions[0].texture->holdsPixels());
    TextureCache::shared().removeAll();

    auto renderer = SdlRenderer::createOffscreen(8, 8);
    TextureCache::shared().loadAsync("sheets/sheet.png", record(1));
    waitForLoads();
    Texture* texture = completions.at(1).texture;
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->holdsPixels());
    EXPECT_EQ(drawnCentre(*renderer, texture), testing::kRed);
    EXPECT_FALSE(texture->holdsPixels());
}

// A lockstep host waits for the loader before each tick: once it is idle, one drain of the
// main thread's queue completes every load, whatever else was queued beside them.
TEST_F(TextureCacheTest, OnceTheLoaderIsIdleOneDrainCompletesEveryLoad) {
    auto renderer = SdlRenderer::createOffscreen(8, 8);  // loads decode on the loader thread
    const char* names[] = {"sheets/sheet.png", "fonts/digits.png", "missing.png"};
    for (int i = 0; i < 3; ++i) {
        runOnMainThread([] {});  // an unrelated task queued beside each load
        TextureCache::shared().loadAsync(names[i], record(i));
    }
    ASSERT_TRUE(TextureCache::shared().waitForLoaderIdle(std::chrono::steady_clock::now() +
                                                         std::chrono::seconds(10)));
    drainMainThreadTasks();
    EXPECT_EQ(completions.size(), 3u);
    EXPECT_EQ(TextureCache::shared().pendingLoads(), 0);
}

TEST_F(TextureCacheTest, MissingAndUndecodableImagesGiveNullAndOneLogLine) {
    // A refused name also gets the file utilities' own line.
    const std::pair<const char*, std::size_t> cases[] = {
        {"missing.png", 1}, {"garbage.png", 1}, {"../escape.png", 2}};
    for (const auto& [name, lines] : cases) {
        SCOPED_TRACE(name);
        logLines.clear();
        EXPECT_EQ(TextureCache::shared().load(name), nullptr);
        EXPECT_EQ(logLines.size(), lines);
    }
}

TEST_F(TextureCacheTest, AnImageDeclaringTooManyPixelsIsRefusedInEveryPathWithOneLine) {
    const std::string huge = "images/malformed/huge_40000x40000.png";
    EXPECT_EQ(TextureCache::shared().load(huge), nullptr);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(huge), std::string::npos) << logLines[0];

    logLines.clear();
    TextureCache::shared().loadAsync(huge, record(0));
    TextureCache::shared().loadAsync("sheets/sheet.png", record(1));
    waitForLoads();
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].texture, nullptr);
    EXPECT_NE(completions[1].texture, nullptr);  // the loader goes on with the next request
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(huge), std::string::npos) << logLines[0];
}

TEST_F(TextureCacheTest, AsyncLoadsCompleteOnTheMainThreadInRequestOrderFailuresIncluded) {
    const char* names[] = {"sheets/sheet.png", "missing.png", "garbage.png", "fonts/digits.png",
                           "sheets/sheet.png"};
    for (int i = 0; i < 5; ++i) TextureCache::shared().loadAsync(names[i], record(i));
    EXPECT_TRUE(completions.empty());  // nothing completes outside the main-thread queue
    waitForLoads();

    ASSERT_EQ(completions.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(completions[i].request, i);
        EXPECT_EQ(completions[i].thread, std::this_thread::get_id());
    }
    EXPECT_NE(completions[0].texture, nullptr);
    EXPECT_EQ(completions[1].texture, nullptr);
    EXPECT_EQ(completions[2].texture, nullptr);
    ASSERT_NE(completions[3].texture, nullptr);
    EXPECT_EQ(completions[3].texture->widthPx(), 256);
    EXPECT_EQ(completions[4].texture,
              completions[0].texture);  // the second request finds it cached
    EXPECT_EQ(TextureCache::shared().find("sheets/sheet.png"), completions[0].texture);
}

TEST_F(TextureCacheTest, ACachedTextureStillCompletesThroughTheQueueInOrder) {
    Texture* cached = TextureCache::shared().load("sheets/sheet.png");
    TextureCache::shared().loadAsync("fonts/digits.png", record(0));
    TextureCache::shared().loadAsync("sheets/sheet.png", record(1));
    EXPECT_TRUE(completions.empty());
    waitForLoads();
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].request, 0);
    EXPECT_EQ(completions[1].request, 1);
    EXPECT_EQ(completions[1].texture, cached);
}

TEST_F(TextureCacheTest, ATextureRemovedWhileItsRequestWaitsIsLoadedAgain) {
    TextureCache::shared().load("sheets/sheet.png");
    TextureCache::shared().loadAsync("sheets/sheet.png", record(0));
    TextureCache::shared().remove("sheets/sheet.png");
    waitForLoads();
    ASSERT_EQ(completions.size(), 1u);
    ASSERT_NE(completions[0].texture, nullptr);
    EXPECT_EQ(completions[0].texture, TextureCache::shared().find("sheets/sheet.png"));
}

TEST_F(TextureCacheTest, OneAtATimeLoadsChainFromTheirCompletions) {
    // The loading screen's pattern: each completion asks for the next sheet image.
    const std::vector<std::string> sheets = {"sheets/sheet.png", "missing.png", "fonts/digits.png",
                                             "garbage.png"};
    std::vector<std::string> completed;
    std::function<void(Texture*)> next = [&](Texture*) {
        completed.push_back(sheets[completed.size()]);
        if (completed.size() < sheets.size())
            TextureCache::shared().loadAsync(sheets[completed.size()], next);
    };
    TextureCache::shared().loadAsync(sheets[0], next);
    for (int i = 0; i < 10000 && completed.size() < sheets.size(); ++i) {
        if (drainMainThreadTasks() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(completed, sheets);
}

}  // namespace
}  // namespace stage
