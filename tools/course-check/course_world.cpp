/*
 * Runs one game in this process and keeps an id beside every pillar the layer streams in. start()
 * prepares settings, configuration and sprite frames, builds the scene and ticks it until play
 * begins. After that the caller moves the bird while advance() or play() moves the course, and
 * both end in tickEngine(), which counts the tick and updates the id list. Everything that reads
 * the layer, the bird or the live patterns needs a start() that returned true, since m_layer is
 * null before that.
 */
#include "tools/course-check/course_world.h"

#include <stdlib.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "Classes/data/ConfigReaders.h"
#include "Classes/data/Global.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/data/PlayerProfile.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/game/Bird.h"
#include "Classes/game/GameView.h"
#include "Classes/game/Pillar.h"
#include "Classes/game/PillarGeometry.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/files/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/settings/settings_store.h"

namespace coursecheck {
namespace {

// The sheet group whose frames the gameplay scene draws; their sizes place the outline points.
constexpr char kGameSheetGroup[] = "game";

// The run starts on its own after the HUD's intro and the ready countdown; a scene that has
// not started play after this many ticks never will.
constexpr int kStartLimitTicks = 60 * 60;

}  // namespace

// The settings folder of the fresh installation the run starts from.
struct CourseWorld::Scratch {
    // Stays empty until start() has made the folder, so a world that failed earlier removes
    // nothing.
    std::filesystem::path folder;
    // Oldest first, because tickEngine() only appends at the back. livePatterns() lends raw
    // pointers from these entries, so use them before the next tick.
    std::vector<std::pair<stage::RefPtr<Pillar>, int>> ids;  // live patterns and their ids
    // The store is closed first, so it no longer has files in the folder when the folder is
    // deleted.
    ~Scratch() {
        stage::SettingsStore::shared().close();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
};

CourseWorld::CourseWorld() : m_scratch(std::make_unique<Scratch>()) {}

// The references to pillars and layer are dropped before the engine is reset. m_scratch itself
// goes after this body, so the settings store is still open while the engine winds down.
CourseWorld::~CourseWorld() {
    m_scratch->ids.clear();
    m_layer = nullptr;
    stage::Engine::shared().reset();
}

// On false the world may be half built; destroying it cleans up whatever was reached.
bool CourseWorld::start(const WorldOptions& options, std::string& error) {
    std::string folder = (std::filesystem::temp_directory_path() / "course-check-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        error = "no scratch folder for the settings could be made in " +
                std::filesystem::temp_directory_path().string();
        return false;
    }
    m_scratch->folder = folder;
    // The game's own messages would drown the report; the checker says what went wrong.
    stage::setLogSink([](stage::LogLevel, std::string_view) {});
    stage::SettingsStore::shared().open(folder);
    stage::AudioEngine::shared().useSilentBackend();

    stage::FileUtils& files = stage::FileUtils::shared();
    files.setResourceRoot(options.resourceRoot);
    files.setSearchPaths(options.searchPaths);
    ResourceManager* resources = ResourceManager::getInstance();
    resources->initConfig();
    PlayerProfile::init();
    resources->ParseGameConfigByXML();
    // The table is emptied first, so that no pattern of the packaged course stays among those of
    // the given file.
    if (!options.coursePath.empty()) {
        resources->m_pipelines.clear();
        const auto text = stage::FileUtils::readPath(options.coursePath);
        if (!text || !readPipelineTable(*text, resources->m_pipelines)) {
            error = options.coursePath + ": no course could be read";
            return false;
        }
    }
    if (resources->m_pipelines.empty()) {
        error = "the course (xml/block_test.xml) has no patterns under " + options.resourceRoot;
        return false;
    }
    // Stored before the scene is created, so the run can begin from that score's checkpoint.
    if (options.restartScore > 0)
        MyPlayer::getInstance()->saveGameContinueData(options.restartScore);
    for (const std::string& sheet : resources->m_resourceGroups[kGameSheetGroup])
        stage::SpriteFrameCache::shared().addSheet(sheet + ".plist", nullptr);

    stage::Engine& engine = stage::Engine::shared();
    engine.reset();
    stage::Scene* scene = GameLayer::createScene();
    engine.runFirstScene(scene);
    GameLayer* layer = Global::getInstance()->m_gameLayer;
    // The layer is picked up from Global once the scene runs, and a layer without a bird counts as
    // a failed build.
    if (!layer || !layer->m_bird) {
        error = "the gameplay scene could not be built (GameView.ccbi, Bird.ccbi)";
        return false;
    }
    m_layer = layer;
    // The limit is tested before each tick, so at most 3600 ticks run, one minute at 60 a second.
    for (int tick = 0; layer->m_gameState != GAME_STATE_PLAYING; ++tick) {
        if (tick == kStartLimitTicks) {
            error = "play did not start within a minute of game time";
            return false;
        }
        engine.tick();
    }
    // From here on the caller flies the bird; the course goes on as the game runs it.
    layer->stopUpdate();
    m_tick = 1;  // tick 0 is the one that started play
    return true;
}

// Scoring comes before the engine's tick, the order play() keeps too, so it sees the patterns
// where the previous tick left them.
void CourseWorld::advance() {
    m_layer->updateScoreLabelByThroughPipeline();
    tickEngine();
}

// Without a HUD view or fly button the tap is dropped silently.
void CourseWorld::tapHud() {
    if (m_layer->m_gameView && m_layer->m_gameView->m_btnBirdFly)
        m_layer->m_gameView->m_btnBirdFly->sendEvents(
            stage::toMask(stage::ControlEvent::TouchDown));
}

void CourseWorld::tickEngine() {
    GameLayer& game = *m_layer;
    // A pillar that appears during the tick carries the id the counter showed before it: if
    // curLevelId goes from 7 to 8, the newest pillar is pattern 7.
    const int nextId = game.curLevelId;
    stage::Engine::shared().tick();
    ++m_tick;
    auto& ids = m_scratch->ids;
    // Forget the pillars that the layer has taken off its own list.
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&](const auto& entry) {
                                 return std::none_of(
                                     game.m_pillars.begin(), game.m_pillars.end(),
                                     [&](const auto& live) { return live == entry.first; });
                             }),
              ids.end());
    // A changed counter alone is not enough: the newest pillar must also differ from the last one
    // listed, or it would be entered twice under two ids.
    if (game.curLevelId != nextId && !game.m_pillars.empty() &&
        (ids.empty() || ids.back().first != game.m_pillars.back()))
        ids.emplace_back(game.m_pillars.back(), nextId);
}

// Derived from the highest id, not the number of entries: ids 0 to 59 give 60, even with a gap
// between them.
int CourseWorld::courseLength() const {
    const PipelineTable& table = ResourceManager::getInstance()->m_pipelines;
    return table.empty() ? 0 : table.rbegin()->first + 1;
}

std::vector<LivePattern> CourseWorld::livePatterns() const {
    std::vector<LivePattern> live;
    for (const auto& [pillar, id] : m_scratch->ids) live.push_back({id, pillar.get()});
    return live;
}

BirdPose CourseWorld::birdPose() const {
    return {m_layer->m_bird->position().y, m_layer->m_bird->rotation()};
}

void CourseWorld::placeBird(const BirdPose& pose) {
    m_layer->m_bird->setPositionY(pose.y);
    m_layer->m_bird->setRotation(pose.rotation);
}

float CourseWorld::visibleHeight() const {
    return stage::Engine::shared().visibleSize().height;
}

float CourseWorld::birdX() const {
    return m_layer->m_bird->position().x;
}

float CourseWorld::birdRadius() const {
    return m_layer->m_bird->collisionRadius();
}

// Compares x ranges only, edges included. With the bird at 200 and radius 20, the range is 180 to
// 220, so a sprite centred at 250 and 60 wide (220 to 280) is still within reach.
bool CourseWorld::withinReach(const Pillar& pillar) const {
    const float left = birdX() - birdRadius(), right = birdX() + birdRadius();
    for (const auto& [name, sprite] : pillar.m_childSprites) {
        const float centre = pillar.position().x + sprite->position().x;
        const float half = sprite->size().width / 2;
        if (centre + half >= left && centre - half <= right)
            return true;
    }
    return false;
}

// Strictly less, so a pattern whose right edge just meets the circle's left edge is not behind
// yet.
bool CourseWorld::behindBird(const Pillar& pillar) const {
    return pillarRightEdge(pillar) < birdX() - birdRadius();
}

float CourseWorld::gapCentre(const Pillar& pillar) const {
    return pillarGapCentre(pillar, stage::Engine::shared().visibleSize().height);
}

}  // namespace coursecheck
