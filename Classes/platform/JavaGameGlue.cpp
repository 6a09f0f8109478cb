// The natives of org.wingbeat.game.WingbeatView, exported from libwingbeat.so: how a Java host
// starts the game and drives it frame by frame (WingbeatView.java is their manual).
//
// The thread that starts the game becomes its main thread: every node, texture and setting is
// touched from there only, so every native but the start refuses any other thread with an
// IllegalStateException. The game reaches its host (WingbeatActivity, HttpUtils) through the
// bridge's JNI transport, which the JVM enabled when it loaded this library; the store's purchase
// reports come in through HttpUtils.callBuyItemRet (JavaNatives.cpp) on threads of their own.
#include <jni.h>

#include <atomic>
#include <limits>
#include <memory>
#include <string>

#include "Classes/data/Global.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/game/Bird.h"
#include "Classes/game/GameLayer.h"
#include "engine/app/application.h"
#include "engine/app/scene_class_names.h"
#include "engine/app/wall_clock.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/core/engine.h"
#include "engine/files/file_utils.h"
#include "engine/host/jni_transport.h"
#include "engine/http/http_client.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "engine/settings/settings_store.h"

namespace {

// The view's name for a host-made view; the app keeps a view it finds.
constexpr char kViewName[] = "wingbeat";
// The one finger a Java view reports.
constexpr int kFingerId = 1;
// nativeGameState without a running gameplay layer (WingbeatView.NO_GAMEPLAY).
constexpr jint kNoGameplay = -1;

// What the host keeps between frames. Main thread only, except the two flags any thread reads.
struct JavaGameHost {
    // A start is under way or done; an attempt refused before the creation hook gives it back.
    std::atomic<bool> startTaken{false};
    // The launch succeeded: the thread that started is the game's thread from now on.
    std::atomic<bool> started{false};
    bool stopped = false;
    bool scriptedClock = false;
    stage::Application* application = nullptr;  // borrowed: the hook's object lives until exit
    std::unique_ptr<stage::SdlRenderer> renderer;
};

JavaGameHost& host() {
    // Never destroyed: worker threads outlive main().
    static JavaGameHost* kept = new JavaGameHost;
    return *kept;
}

void throwIllegalState(JNIEnv* env, const std::string& message) {
    stage::JniLocal<jclass> type(env, env->FindClass("java/lang/IllegalStateException"));
    if (!type) {
        stage::dropJavaException(env);
        return;
    }
    env->ThrowNew(type.get(), message.c_str());
}

// True when `native` may run: the game has started, is not stopped, and this is its thread.
// Otherwise an IllegalStateException is pending for the caller and it must return at once.
bool onGameThread(JNIEnv* env, const char* native) {
    JavaGameHost& game = host();
    if (!game.started.load(std::memory_order_acquire)) {
        throwIllegalState(env, std::string("WingbeatView.") + native +
                                   ": the game has not started (nativeStart)");
        return false;
    }
    if (!stage::isMainThread()) {
        throwIllegalState(env,
                          std::string("WingbeatView.") + native +
                              ": call it on the game's thread, the one that called nativeStart");
        return false;
    }
    if (game.stopped) {
        throwIllegalState(
            env, std::string("WingbeatView.") + native + ": the game was stopped (nativeStop)");
        return false;
    }
    return true;
}

// WingbeatView's TOUCH_DOWN, TOUCH_MOVE, TOUCH_UP; anything else is TOUCH_CANCEL.
stage::TouchPhase touchPhaseOf(jint phase) {
    switch (phase) {
        case 0:
            return stage::TouchPhase::Began;
        case 1:
            return stage::TouchPhase::Moved;
        case 2:
            return stage::TouchPhase::Ended;
        default:
            return stage::TouchPhase::Cancelled;
    }
}

// The running gameplay layer, or null on the other screens.
const GameLayer* runningGameLayer() {
    const GameLayer* layer = Global::getInstance()->m_gameLayer;
    return layer && layer->isRunning() ? layer : nullptr;
}

// The start once the caller holds startTaken. False when the game does not run; `mayRetry` says
// whether the creation hook was left uncalled, so that a later start may try again.
bool startGame(JNIEnv* env, jstring resourceRootText, jstring dataDirText, jint widthPx,
               jint heightPx, jdouble clockSec, bool& mayRetry) {
    JavaGameHost& game = host();
    mayRetry = true;
    const auto resourceRoot = stage::readJavaString(env, resourceRootText);
    const auto dataDir = stage::readJavaString(env, dataDirText);
    if (!resourceRoot || resourceRoot->empty() || !dataDir || dataDir->empty()) {
        stage::logError("WingbeatView.nativeStart: a resource root and a data folder are needed");
        return false;
    }
    if (widthPx <= 0 || heightPx <= 0) {
        stage::logError("WingbeatView.nativeStart: an image of %d x %d pixels cannot be drawn",
                        static_cast<int>(widthPx), static_cast<int>(heightPx));
        return false;
    }

    // Before the game starts any thread of its own (image loader, HTTP worker).
    stage::HttpClient::initGlobal();
    stage::markMainThread();
    stage::FileUtils::shared().setResourceRoot(*resourceRoot);
    if (!stage::SettingsStore::shared().open(*dataDir)) {
        stage::logError("WingbeatView.nativeStart: the settings store cannot be written in %s",
                        dataDir->c_str());
        return false;
    }
    game.renderer = stage::SdlRenderer::createOffscreen(widthPx, heightPx);
    if (!game.renderer)
        return false;
    game.scriptedClock = clockSec > 0;
    if (game.scriptedClock)
        stage::useScriptedWallClock(clockSec);

    stage::AudioEngine& sound = stage::AudioEngine::shared();
    sound.useSilentBackend();
    sound.setFileResolver(
        [](const std::string& name) { return stage::FileUtils::shared().resolve(name); });

    stage::Engine& engine = stage::Engine::shared();
    stage::TouchDispatcher::shared().installInputPhase();
    // The renderer is borrowed by the phase: it lives in host(), which is never destroyed.
    stage::SdlRenderer* renderer = game.renderer.get();
    engine.setDrawPhase([renderer](stage::Scene* scene) {
        renderer->beginFrame();
        if (scene)
            stage::drawTree(*renderer, scene);
    });
    engine.setView(stage::View::create(
        kViewName, {static_cast<float>(widthPx), static_cast<float>(heightPx)}));

    // The game never starts a second time in this process.
    mayRetry = false;
    wingbeatCreateApp();
    game.application = stage::Application::current();
    if (!game.application) {
        stage::logError("WingbeatView.nativeStart: wingbeatCreateApp() made no application");
        return false;
    }
    if (!game.application->launch()) {
        stage::logError("WingbeatView.nativeStart: the application's launch failed");
        return false;
    }
    game.started.store(true, std::memory_order_release);
    return true;
}

}  // namespace

#define WINGBEAT_VIEW(ret, name) \
    extern "C" JNIEXPORT ret JNICALL Java_org_wingbeat_game_WingbeatView_##name

WINGBEAT_VIEW(jboolean, nativeStart)
(JNIEnv* env, jclass, jstring resourceRoot, jstring dataDir, jint widthPx, jint heightPx,
 jdouble clockSec) {
    JavaGameHost& game = host();
    if (game.startTaken.exchange(true)) {
        stage::logError("WingbeatView.nativeStart: the game already started in this process");
        return JNI_FALSE;
    }
    bool mayRetry = false;
    if (startGame(env, resourceRoot, dataDir, widthPx, heightPx, clockSec, mayRetry)) {
        return JNI_TRUE;
    }
    if (mayRetry)
        game.startTaken.store(false);
    return JNI_FALSE;
}

WINGBEAT_VIEW(jboolean, nativeFrame)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeFrame"))
        return JNI_FALSE;
    const bool ticked = stage::Engine::shared().tick();
    // The scripted clock is the host's time, which goes on in the background.
    if (host().scriptedClock)
        stage::advanceWallClock(stage::kTickSec);
    return ticked ? JNI_TRUE : JNI_FALSE;
}

WINGBEAT_VIEW(void, nativeTouch)(JNIEnv* env, jclass, jint phase, jfloat xPx, jfloat yPx) {
    if (!onGameThread(env, "nativeTouch"))
        return;
    const stage::View* view = stage::Engine::shared().view();
    const stage::Vec2 pixel{xPx, yPx};
    stage::TouchDispatcher::shared().queueTouch(
        {kFingerId, touchPhaseOf(phase), view ? view->frameToDesign(pixel) : pixel});
}

WINGBEAT_VIEW(void, nativePause)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativePause"))
        return;
    host().application->enteredBackground();
    // A phone may end an app in the background without a word.
    stage::SettingsStore::shared().flush();
}

WINGBEAT_VIEW(void, nativeResume)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeResume"))
        return;
    host().application->willEnterForeground();
}

WINGBEAT_VIEW(jboolean, nativeScreenshot)(JNIEnv* env, jclass, jstring pathText) {
    if (!onGameThread(env, "nativeScreenshot"))
        return JNI_FALSE;
    const auto path = stage::readJavaString(env, pathText);
    if (!path || path->empty())
        return JNI_FALSE;
    return host().renderer->saveScreenshot(*path) ? JNI_TRUE : JNI_FALSE;
}

WINGBEAT_VIEW(void, nativeStop)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeStop"))
        return;
    host().stopped = true;
    stage::SettingsStore::shared().flush();
    stage::SettingsStore::shared().close();
}

WINGBEAT_VIEW(jstring, nativeSceneClass)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeSceneClass"))
        return nullptr;
    return stage::newJavaString(env,
                                stage::mainLayerClassName(stage::Engine::shared().runningScene()));
}

WINGBEAT_VIEW(jlong, nativeTickCount)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeTickCount"))
        return 0;
    return static_cast<jlong>(stage::Engine::shared().tickCount());
}

WINGBEAT_VIEW(jint, nativeGameRemaining)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeGameRemaining"))
        return 0;
    return MyPlayer::getInstance()->getGameRemaining();
}

WINGBEAT_VIEW(jint, nativeGameState)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeGameState"))
        return kNoGameplay;
    const GameLayer* layer = runningGameLayer();
    return layer ? static_cast<jint>(layer->m_gameState) : kNoGameplay;
}

WINGBEAT_VIEW(jfloat, nativeBirdY)(JNIEnv* env, jclass) {
    constexpr jfloat kNoBird = std::numeric_limits<jfloat>::quiet_NaN();
    if (!onGameThread(env, "nativeBirdY"))
        return kNoBird;
    const GameLayer* layer = runningGameLayer();
    return layer && layer->m_bird ? layer->m_bird->position().y : kNoBird;
}
