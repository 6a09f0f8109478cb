/*
 * Starts the game's services in a fixed order, shows the first scene and then answers the host's
 * events. The launch runs from settings and configuration to the view, the stored defaults, the
 * server requests and the sheets, because later steps use what earlier ones set up. After that the
 * frame loop does the work, and a live reload refills the tables held by ResourceManager in place.
 */
#include "Classes/app/GameApp.h"

#include "Classes/Base/SceneCommandHooks.h"
#include "Classes/app/StartScene.h"
#include "Classes/data/GameLoading.h"
#include "Classes/data/MusicMannager.h"
#include "Classes/data/PlayerProfile.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/game/GameplayTraceFields.h"
#include "Classes/net/EvManager.h"
#include "Classes/net/FileManager.h"
#include "Classes/net/NetManager.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/core/engine.h"
#include "engine/files/file_utils.h"
#include "engine/host/purchase_channel.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"

namespace {

constexpr stage::Size kDesignSize{640, 1136};

// The interface sheets, loaded before the first scene in this order.
constexpr const char* kInterfaceSheets[] = {"img/Ui2", "img/Ui1", "img/Ui3"};

// One base name gives both files: "img/Ui2" loads img/Ui2.png and pairs it with img/Ui2.plist.
void loadSheet(const std::string& baseName) {
    stage::SpriteFrameCache::shared().addSheet(
        baseName + ".plist", stage::TextureCache::shared().load(baseName + ".png"));
}

}  // namespace

bool GameApp::launch() {
    stage::setPurchaseHandler(PlatformTools::invokeBuyItem);
    installGameplayTraceFields();

    // Comes before the configuration reads, which find their files through this search path.
    stage::FileUtils::shared().setSearchPaths({"spriteBuilder"});
    FileManager::getInstance()->initAllConfig();
    MusicMannager::getInstance()->preLoadMusic();
    stage::Engine& engine = stage::Engine::shared();
    // A view that already exists is kept and only gets the design resolution.
    if (!engine.view())
        engine.setView(stage::View::create("Bird", kDesignSize));
    engine.view()->setDesignResolution(kDesignSize, stage::FitPolicy::ExactFit);
    EvManager::getInstance()->init();
    PlayerProfile::init();
    NetManager::getInstance()->requetServerTime();
    NetManager::getInstance()->saveShareDatas();
    engine.setFrameIntervalSec(stage::kTickSec);
    ResourceManager::getInstance()->ParseGameConfigByXML();
    for (const char* sheet : kInterfaceSheets) loadSheet(sheet);

    sceneCommandHooks().startLoadingScene = GameLoading::StartLoadingScene;
    // Without a first scene the launch still reports success.
    if (stage::Scene* first = StartScene::createScene())
        engine.runFirstScene(first);
    return true;
}

// Nothing advances in the background: no frames, no timers, no actions. Sound is left alone.
void GameApp::enteredBackground() {
    stage::Engine::shared().stopLoop();
}

void GameApp::willEnterForeground() {
    stage::Engine::shared().startLoop();
}

void GameApp::contentChanged(const std::string& name) {
    ResourceManager* resources = ResourceManager::getInstance();
    if (!resources->isGameTableFile(name))
        return;
    // The readers append story pages and keep the first entry of a duplicate map key, so without
    // clearing, 12 pages would become 24 and an edited pattern 0 would keep its old values. A file
    // that fails to parse now leaves its table empty.
    resources->m_pipelines.clear();
    resources->m_storyPages.clear();
    resources->m_storyRowPageCounts.clear();
    resources->m_nodeKeyPoints.clear();
    // The first-run step has run already, so this reads the four tables and nothing else.
    resources->ParseGameConfigByXML();
}

void wingbeatCreateApp() {
    new GameApp;
}
