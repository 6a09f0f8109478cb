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
#include <optional>
#include <string>

#include "Classes/data/MyPlayer.h"
#include "Classes/game/GameplayReadout.h"
#include "engine/app/host_runtime.h"
#include "engine/app/scene_class_names.h"
#include "engine/app/shown_button.h"
#include "engine/app/wall_clock.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/core/engine.h"
#include "engine/host/jni_transport.h"
#include "engine/http/http_client.h"
#include "engine/http/http_route.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "engine/settings/settings_store.h"
#include "hosts/desktop/pause_overlay.h"

namespace {

// The one finger a Java view reports.
constexpr int kFingerId = 1;
// nativeGameState without a running gameplay layer (WingbeatView.NO_GAMEPLAY).
constexpr jint kNoGameplay = -1;

// What the host keeps between frames. Main thread only, except the two flags any thread reads.
struct JavaGameHost {
    // A start is under way or done; an attempt refused before the runtime starts gives it back.
    std::atomic<bool> startTaken{false};
    // The launch succeeded: the thread that started is the game's thread from now on.
    std::atomic<bool> started{false};
    bool stopped = false;
    // The game server the host named before the start (nativeUseServer); empty: none, so no
    // request leaves the process, whatever listens at the packaged address.
    std::string serverOrigin;
    std::unique_ptr<stage::SdlRenderer> renderer;
    stage::HostRuntime runtime;
    // Made at the first pause, once the game has set its resource paths.
    std::optional<wingbeat::PauseOverlay> pauseView;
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

// The start once the caller holds startTaken. False when the game does not run; `mayRetry` says
// whether the runtime was left unstarted, so that a later start may try again.
bool startGame(JNIEnv* env, jstring resourceRootText, jstring dataDirText, jint widthPx,
               jint heightPx, jdouble clockSec, jboolean scripted, bool& mayRetry) {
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
    game.renderer = stage::SdlRenderer::createOffscreen(widthPx, heightPx);
    if (!game.renderer)
        return false;

    stage::HttpClient::shared().setRoute(game.serverOrigin.empty()
                                             ? stage::HttpRoute::nowhere()
                                             : stage::HttpRoute::to(game.serverOrigin));

    stage::HostConfig config;
    config.resourceRoot = *resourceRoot;
    config.dataDir = *dataDir;
    config.framePx = {static_cast<float>(widthPx), static_cast<float>(heightPx)};
    config.frameTarget = game.renderer.get();
    if (clockSec > 0)
        config.scriptedClockStartSec = clockSec;
    if (scripted) {
        config.pacing = stage::WorkerPacing::Lockstep;
        config.recordEvents = true;
    }
    // The game never starts a second time in this process.
    mayRetry = false;
    if (game.runtime.start(std::move(config)) != stage::StartResult::Started) {
        stage::logError("WingbeatView.nativeStart: %s", game.runtime.error().c_str());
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
 jdouble clockSec, jboolean scripted) {
    JavaGameHost& game = host();
    if (game.startTaken.exchange(true)) {
        stage::logError("WingbeatView.nativeStart: the game already started in this process");
        return JNI_FALSE;
    }
    bool mayRetry = false;
    if (startGame(env, resourceRoot, dataDir, widthPx, heightPx, clockSec, scripted, mayRetry)) {
        return JNI_TRUE;
    }
    if (mayRetry)
        game.startTaken.store(false);
    return JNI_FALSE;
}

WINGBEAT_VIEW(jstring, nativeDataHome)(JNIEnv* env, jclass) {
    return stage::newJavaString(env, stage::SettingsStore::dataHome());
}

WINGBEAT_VIEW(jboolean, nativeUseServer)(JNIEnv* env, jclass, jstring originText) {
    JavaGameHost& game = host();
    const auto origin = stage::readJavaString(env, originText);
    if (game.startTaken.load() || !origin) {
        stage::logError("WingbeatView.nativeUseServer: name the server before the start");
        return JNI_FALSE;
    }
    game.serverOrigin = *origin;
    return JNI_TRUE;
}

WINGBEAT_VIEW(jboolean, nativeFrame)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeFrame"))
        return JNI_FALSE;
    return host().runtime.frame() ? JNI_TRUE : JNI_FALSE;
}

WINGBEAT_VIEW(void, nativeTouch)(JNIEnv* env, jclass, jint phase, jfloat xPx, jfloat yPx) {
    if (!onGameThread(env, "nativeTouch"))
        return;
    stage::HostRuntime& runtime = host().runtime;
    runtime.touch(kFingerId, touchPhaseOf(phase), runtime.designPointAt({xPx, yPx}));
}

WINGBEAT_VIEW(void, nativePause)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativePause"))
        return;
    host().runtime.background();
}

WINGBEAT_VIEW(void, nativeResume)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeResume"))
        return;
    host().runtime.foreground();
}

WINGBEAT_VIEW(jboolean, nativeDrawPauseView)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeDrawPauseView"))
        return JNI_FALSE;
    JavaGameHost& game = host();
    if (!game.runtime.isInBackground())
        return JNI_FALSE;
    if (!game.pauseView)
        game.pauseView.emplace(stage::Engine::shared().designSize());
    // Nothing ticks while paused: the standing picture is drawn again, the view over it.
    game.renderer->beginFrame();
    if (stage::Scene* scene = stage::Engine::shared().runningScene())
        stage::drawTree(*game.renderer, scene);
    game.pauseView->draw(*game.renderer);
    return JNI_TRUE;
}

WINGBEAT_VIEW(jboolean, nativeScreenshot)(JNIEnv* env, jclass, jstring pathText) {
    if (!onGameThread(env, "nativeScreenshot"))
        return JNI_FALSE;
    const auto path = stage::readJavaString(env, pathText);
    if (!path || path->empty())
        return JNI_FALSE;
    return host().renderer->saveScreenshot(*path) ? JNI_TRUE : JNI_FALSE;
}

WINGBEAT_VIEW(jboolean, nativeCopyFrame)(JNIEnv* env, jclass, jintArray argbPixels) {
    if (!onGameThread(env, "nativeCopyFrame"))
        return JNI_FALSE;
    const std::optional<stage::Image> frame = host().renderer->capture();
    if (!frame || !argbPixels)
        return JNI_FALSE;
    const jsize count = env->GetArrayLength(argbPixels);
    if (count != static_cast<jsize>(frame->widthPx) * frame->heightPx)
        return JNI_FALSE;
    jint* out = env->GetIntArrayElements(argbPixels, nullptr);
    if (!out)
        return JNI_FALSE;
    const std::uint8_t* rgba = frame->rgba.data();
    for (jsize i = 0; i < count; ++i, rgba += 4) {
        const std::uint32_t argb = (std::uint32_t{rgba[3]} << 24) | (std::uint32_t{rgba[0]} << 16) |
                                   (std::uint32_t{rgba[1]} << 8) | rgba[2];
        out[i] = static_cast<jint>(argb);
    }
    env->ReleaseIntArrayElements(argbPixels, out, 0);
    return JNI_TRUE;
}

WINGBEAT_VIEW(jboolean, nativeStop)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeStop"))
        return JNI_FALSE;
    host().stopped = true;
    return host().runtime.stop() ? JNI_TRUE : JNI_FALSE;
}

WINGBEAT_VIEW(jstring, nativeTraceLine)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeTraceLine"))
        return nullptr;
    return stage::newJavaString(env, host().runtime.takeTraceLine());
}

WINGBEAT_VIEW(jfloatArray, nativeButtonCentre)(JNIEnv* env, jclass, jstring nameText) {
    if (!onGameThread(env, "nativeButtonCentre"))
        return nullptr;
    const auto name = stage::readJavaString(env, nameText);
    const std::optional<stage::Vec2> centre = name ? stage::shownButtonCentre(*name) : std::nullopt;
    const stage::View* view = stage::Engine::shared().view();
    if (!centre || !view)
        return nullptr;
    const stage::Size canvas = view->designSize();
    const jfloat pixel[2] = {centre->x * view->scaleX(),
                             (canvas.height - centre->y) * view->scaleY()};
    jfloatArray out = env->NewFloatArray(2);
    if (out)
        env->SetFloatArrayRegion(out, 0, 2, pixel);
    return out;
}

WINGBEAT_VIEW(void, nativeMoveClock)(JNIEnv* env, jclass, jdouble seconds) {
    if (!onGameThread(env, "nativeMoveClock"))
        return;
    stage::advanceWallClock(seconds);
}

WINGBEAT_VIEW(jdouble, nativeWallClockSec)(JNIEnv* env, jclass) {
    if (!onGameThread(env, "nativeWallClockSec"))
        return 0;
    return stage::wallClockSec();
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
    const std::optional<GameplayReadout> gameplay = readRunningGameplay();
    return gameplay ? static_cast<jint>(gameplay->state) : kNoGameplay;
}

WINGBEAT_VIEW(jfloat, nativeBirdY)(JNIEnv* env, jclass) {
    constexpr jfloat kNoBird = std::numeric_limits<jfloat>::quiet_NaN();
    if (!onGameThread(env, "nativeBirdY"))
        return kNoBird;
    const std::optional<GameplayReadout> gameplay = readRunningGameplay();
    return gameplay && gameplay->bird ? gameplay->bird->y : kNoBird;
}
