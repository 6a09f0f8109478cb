// The window's pause view, drawn from the packaged content over a standing picture: a veil over
// the whole canvas, and over it an opaque panel titled "Paused" that says how to go on, Esc and
// P named. The host reads it itself, so a window's trace stays the same as a headless replay's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "engine/base/autorelease_pool.h"
#include "engine/base/event_trace.h"
#include "engine/core/engine.h"
#include "engine/core/view.h"
#include "engine/files/file_utils.h"
#include "engine/render/sdl_renderer.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/text/label.h"
#include "hosts/desktop/pause_overlay.h"

namespace {

constexpr stage::Size kCanvas = stage::kDefaultDesignSize;
// The standing picture under the view: plain white, so the veil shows as darkening.
constexpr stage::Color4 kStandingPicture{255, 255, 255, 255};
// The veil leaves no channel of white above this; the panel's cream keeps every one above it.
constexpr int kVeiledAtMost = 110;
constexpr int kPanelAtLeast = 200;

class PauseViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Engine::shared().reset();
        stage::FileUtils::shared().setResourceRoot(WINGBEAT_PACKAGE_DIR);
        stage::FileUtils::shared().setSearchPaths({"spriteBuilder"});
        ASSERT_TRUE(stage::SpriteFrameCache::shared().addSheet("img/Ui2.plist"));
    }
    void TearDown() override {
        stage::setEventRecording(false);
        stage::SpriteFrameCache::shared().removeAll();
        stage::TextureCache::shared().removeAll();
        stage::Engine::shared().reset();
    }
};

// The words of every label in `node`'s tree: its texts split at everything but letters.
std::set<std::string> wordsOf(const stage::Node* node) {
    std::set<std::string> words;
    if (auto* label = dynamic_cast<const stage::Label*>(node)) {
        std::string word;
        for (char c : label->text() + " ") {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word += c;
            } else if (!word.empty()) {
                words.insert(word);
                word.clear();
            }
        }
    }
    for (const stage::Node* child : node->children()) words.merge(wordsOf(child));
    return words;
}

TEST_F(PauseViewTest, AVeilOverTheCanvasAndAPanelThatSaysHowToGoOn) {
    stage::AutoreleasePool pool;
    stage::setEventRecording(true);
    stage::takeRecordedEvents();
    const wingbeat::PauseOverlay overlay(kCanvas);
    EXPECT_TRUE(stage::takeRecordedEvents().empty()) << "the host's read reached the trace";

    auto renderer = stage::SdlRenderer::createOffscreen(static_cast<int>(kCanvas.width),
                                                        static_cast<int>(kCanvas.height));
    ASSERT_TRUE(renderer);
    renderer->beginFrame(kStandingPicture);
    overlay.draw(*renderer);
    renderer->present();
    const std::optional<stage::Image> frame = renderer->capture();
    ASSERT_TRUE(frame);

    const auto highest = [](stage::Color4 c) { return std::max({c.r, c.g, c.b}); };
    const auto lowest = [](stage::Color4 c) { return std::min({c.r, c.g, c.b}); };
    for (const auto& [x, y] :
         {std::pair{2, 2}, std::pair{637, 1133}, std::pair{320, 1100}, std::pair{320, 40}})
        EXPECT_LE(highest(frame->pixel(x, y)), kVeiledAtMost) << "veiled at " << x << "," << y;
    // The panel's cream beside its sign, and the white of the sign's bars: drawn over the
    // veil, opaque.
    EXPECT_GE(lowest(frame->pixel(120, 500)), kPanelAtLeast) << "the panel";
    EXPECT_GE(lowest(frame->pixel(303, 480)), kPanelAtLeast) << "the pause sign";

    const std::set<std::string> words = wordsOf(overlay.root());
    for (const char* key : {"Esc", "P", "Space", "Click"})
        EXPECT_EQ(words.count(key), 1u) << "the view names " << key;
}

}  // namespace
