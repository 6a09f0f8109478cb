/*
 * Builds one temporary tree of compiled scenes, pictures and frame lists for the whole process,
 * and puts the engine's shared objects into a known state around each screen test. Suite setup
 * fills the tree the first time and returns early after that; per-test setup points the file
 * utilities at it, empties the tables and starts event recording. Teardown must let pending image
 * loads finish before the engine goes down. The other helpers advance ticks, press buttons and
 * read the events and log lines collected meanwhile.
 */
#include "tests/screens/screens_fixture.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Classes/data/MyPlayer.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/app/wall_clock.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/main_thread.h"
#include "engine/files/file_utils.h"
#include "engine/host/native_host_table.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/render/image.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"
#include "engine/scenefile/scene_binary.h"
#include "tools/scenec/scene_source.h"

namespace fs = std::filesystem;

namespace screens_test {
namespace {

// Empty until the tree's folder exists, so it doubles as the mark that setup has run. Its first
// use comes before the exit handler is registered, so the string is destroyed after that handler
// has read it.
std::string& rootStorage() {
    static std::string root;
    return root;
}

// Keeps the base name, so GameView.json becomes GameView.ccbi. A failed ASSERT returns from this
// function only: the failure is recorded and the caller goes on to its next file.
void compileScene(const fs::path& source, const fs::path& outputFolder) {
    std::ifstream in(source, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto document = stage::parseSceneSource(text, source.filename().string(), &error);
    ASSERT_TRUE(document) << source << ": " << error;
    const auto bytes = stage::encodeSceneDocument(*document, &error);
    ASSERT_TRUE(bytes) << source << ": " << error;
    fs::create_directories(outputFolder);
    std::ofstream(outputFolder / source.filename().replace_extension(".ccbi"), std::ios::binary)
        << *bytes;
}

void writePicture(const fs::path& path, int widthPx, int heightPx) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(stage::writePng(stage::Image::filled(widthPx, heightPx, {200, 120, 40, 255}),
                                path.string()));
}

// A frame list of one frame `frameName` covering a 4×4 picture.
void writeSheet(const fs::path& plistPath, const std::string& frameName) {
    fs::create_directories(plistPath.parent_path());
    std::ofstream(plistPath) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>)" << frameName << R"(</key><dict>
      <key>frame</key><string>{{0,0},{4,4}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{0,0},{4,4}}</string>
      <key>sourceSize</key><string>{4,4}</string>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict></plist>
)";
}

}  // namespace

std::vector<std::string> sheetNames(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back("sheets/s" + std::to_string(i));
    return names;
}

const std::string& ScreensTest::resourceRoot() {
    return rootStorage();
}

std::string ScreensTest::ownerWelcomeRoot() {
    return rootStorage() + "/owner";
}

void ScreensTest::SetUpTestSuite() {
    // Each suite built on this fixture calls this again in the same process; a stored path means
    // there is nothing left to build.
    if (!rootStorage().empty())
        return;
    // mkdtemp overwrites the six X characters in place, so it needs this writable copy, which
    // afterwards holds the real path.
    std::string pattern = (fs::temp_directory_path() / "wingbeat_screens_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    rootStorage() = pattern;
    const fs::path tree = fs::path(pattern) / "spriteBuilder";
    // The iterator does not descend, so owner/Welcome.json is left for the separate call below and
    // cannot overwrite a Welcome of the main tree.
    for (const auto& entry : fs::directory_iterator(SCREENS_FIXTURES)) {
        if (entry.path().extension() == ".json")
            compileScene(entry.path(), tree);
    }
    compileScene(fs::path(SCREENS_FIXTURES) / "owner" / "Welcome.json",
                 fs::path(pattern) / "owner" / "spriteBuilder");
    for (const char* gameScene : {"GameView.json", "Animation_Bg.json", "Bird.json"}) {
        compileScene(fs::path(GAME_FIXTURES) / gameScene, tree);
    }
    writePicture(tree / "img/imgback/loading_1.png", 40, 10);
    writePicture(tree / "img/imgback/loading_2.png", 36, 6);
    writePicture(tree / "img/bg/Bg_Loading.png", 64, 114);
    // Medals of different sizes, so that the one shown can be told apart.
    for (int tier = 1; tier <= 4; ++tier) {
        writePicture(tree / ("img/medal/medal_" + std::to_string(tier) + ".png"), 10 + 2 * tier,
                     10 + 2 * tier);
    }
    for (const std::string& sheet : sheetNames(4)) {
        writePicture(tree / (sheet + ".png"), 4, 4);
        writeSheet(tree / (sheet + ".plist"), fs::path(sheet).filename().string() + ".png");
    }
    writeSheet(tree / "sheets/nopicture.plist", "nopicture.png");
    fs::create_directories(tree / "xml");
    std::ofstream(tree / "xml/data_config.xml")
        << "<data_config><item><key>gold</key><type>1</type></item>"
           "<item><key>game_level</key><type>1</type></item></data_config>";
    writePicture(tree / "common/loadtps.png", 4, 4);
    writeSheet(tree / "common/loadtps.plist", "loadtps.png");
    // Removed at exit: the suites of one process share the tree.
    std::atexit([] {
        // With an error code remove_all reports a failure instead of throwing, which at exit would
        // end the process abnormally.
        std::error_code ignored;
        fs::remove_all(rootStorage(), ignored);
    });
}

void ScreensTest::SetUp() {
    EngineFixture::SetUp();
    stage::TouchDispatcher::shared().reset();
    ASSERT_TRUE(settings().open(m_settingsDir.str()));
    // Set again for each test, because a test may point the root at another tree.
    stage::FileUtils::shared().setResourceRoot(resourceRoot());
    stage::FileUtils::shared().setSearchPaths({"spriteBuilder"});
    ResourceManager* resources = ResourceManager::getInstance();
    resources->m_pipelines.clear();
    resources->m_nodeKeyPoints.clear();
    resources->m_storyPages.clear();
    resources->m_storyRowPageCounts.clear();
    resources->m_resourceGroups.clear();
    resources->m_pillarStartX = 700;
    resources->m_medalNames = {"img/medal/medal_1.png", "img/medal/medal_2.png",
                               "img/medal/medal_3.png", "img/medal/medal_4.png"};
    resources->m_loadingTarget = nullptr;
    resources->m_loadingCallback = nullptr;
    resources->m_homeLoaded = false;
    MyPlayer* player = MyPlayer::getInstance();
    player->m_nextBrainId = 0;
    player->m_brainsThisRun = 0;
    stage::NativeHostTable::shared().clear();
    // A result ends whatever order an earlier test left pending with the host.
    PlatformTools::invokeBuyItem({});
    stage::AudioEngine::shared().useSilentBackend();
    stage::useScriptedWallClock(kWallStartSec);
    player->m_baseTime = static_cast<int32_t>(kWallStartSec);
    stage::setEventRecording(true);
    // Drops what the setup itself recorded, so a test starts with an empty trace.
    stage::takeRecordedEvents();
    // The sink holds this fixture's address, so TearDown has to remove it before the object goes
    // away. Each line is copied because a view does not own its text.
    stage::setLogSink([this](stage::LogLevel level, std::string_view line) {
        logLines.emplace_back(level, std::string(line));
    });
}

void ScreensTest::TearDown() {
    // Completions still queued would call into the next test.
    for (int i = 0; i < 10000 && stage::TextureCache::shared().pendingLoads() > 0; ++i) {
        // Nothing drained means the loads have no completion ready yet, so wait a millisecond and
        // look again; the limit of 10000 rounds keeps a stuck load from hanging the run.
        if (stage::drainMainThreadTasks() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ResourceManager::getInstance()->m_loadingTarget = nullptr;
    stage::setEventRecording(false);
    stage::setLogSink({});
    EngineFixture::TearDown();
    stage::TouchDispatcher::shared().reset();
    stage::TextureCache::shared().removeAll();
    stage::SpriteFrameCache::shared().removeAll();
    stage::useSystemWallClock();
    settings().close();
}

// Adds to whatever `scene` points at, so a test that has replaced the running scene must update
// that pointer first. Events of the creation are dropped.
GameLayer* ScreensTest::makeGameLayer() {
    layer = GameLayer::create();
    scene->addChild(layer);
    stage::takeRecordedEvents();
    return layer;
}

void ScreensTest::seconds(double sec) {
    // Sixty ticks make a second, so 0.45 gives 27. Rounding keeps a product just below a whole
    // number from losing a tick.
    ticks(static_cast<int>(std::lround(sec * 60)));
}

std::vector<std::string> ScreensTest::eventsOfTicks(int count) {
    stage::takeRecordedEvents();
    ticks(count);
    return stage::takeRecordedEvents();
}

// A node is tested before its children and the first match wins. One with the right name but
// another type is passed over, while its children are still searched.
stage::ControlButton* ScreensTest::buttonNamed(stage::Node* root, const std::string& name) {
    if (!root)
        return nullptr;
    auto* button = dynamic_cast<stage::ControlButton*>(root);
    if (button && button->name() == name)
        return button;
    for (stage::Node* child : root->children()) {
        if (stage::ControlButton* found = buttonNamed(child, name))
            return found;
    }
    return nullptr;
}

void ScreensTest::press(stage::ControlButton* button) {
    ASSERT_NE(button, nullptr);
    // The events go straight to the button, without a touch position, so whether it could be hit
    // on screen is not covered.
    button->sendEvents(stage::toMask(stage::ControlEvent::TouchDown));
    button->sendEvents(stage::toMask(stage::ControlEvent::TouchUpInside));
}

int ScreensTest::errorLinesWith(const std::string& text) const {
    return static_cast<int>(std::count_if(logLines.begin(), logLines.end(), [&](const auto& line) {
        return line.first == stage::LogLevel::Error && line.second.find(text) != std::string::npos;
    }));
}

void ScreensTest::tickThroughImageLoads() {
    stage::TextureCache& textures = stage::TextureCache::shared();
    for (int i = 0; i < 10000 && textures.pendingLoads() > 0; ++i) {
        // More loads than queued tasks means some load has not handed in its completion yet. With
        // 3 pending and 2 queued the loop waits; at 3 and 3 it ticks, so the order of arrival does
        // not hang on decoding speed.
        if (textures.pendingLoads() > stage::pendingMainThreadTasks()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        stage::Engine::shared().tick();
    }
    ASSERT_EQ(textures.pendingLoads(), 0) << "an image load never completed";
}

}  // namespace screens_test
