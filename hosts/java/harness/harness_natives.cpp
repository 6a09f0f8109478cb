// Test-only natives for the JVM harnesses: they let Java drive the game's host calls and play the
// game's main thread (BridgeHarness), and look at what the game read (LocaleHarness). Built into
// libwingbeat-harness.so beside the product's natives, over the same game and engine, so they
// share its bridge, queue and notification centre.
#include <jni.h>
#include <locale.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/data/ResourceManager.h"
#include "Classes/platform/AdmobHelper.h"
#include "Classes/platform/CrossPlatform.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/boxed.h"
#include "engine/base/event_trace.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/base/object.h"
#include "engine/host/host_bridge.h"
#include "engine/host/host_classes.h"
#include "engine/host/jni_transport.h"
#include "engine/host/purchase_channel.h"
#include "engine/notify/notification_center.h"

namespace {

// Hears "BUY_ITEM_SUCCESS" as the gameplay layer would, noting "PAYLOAD@main" or "PAYLOAD@other".
class PurchaseListener : public stage::Object {
  public:
    PurchaseListener() {
        stage::NotificationCenter::shared().addObserver(
            this, "BUY_ITEM_SUCCESS", [this](stage::Object* payload) {
                auto* text = dynamic_cast<stage::BoxedString*>(payload);
                posts.push_back((text ? text->value() : std::string("<none>")) +
                                (stage::isMainThread() ? "@main" : "@other"));
            });
    }
    std::vector<std::string> posts;
};

PurchaseListener* g_listener = nullptr;

std::mutex g_logMutex;
std::vector<std::string> g_logLines;

jstring toJava(JNIEnv* env, const std::string& text) {
    return stage::newJavaString(env, text);
}

std::string fromJava(JNIEnv* env, jstring text) {
    return stage::readJavaString(env, text).value_or(std::string());
}

jobjectArray toJavaArray(JNIEnv* env, const std::vector<std::string>& texts) {
    stage::JniLocal<jclass> stringClass(env, env->FindClass("java/lang/String"));
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass.get(), nullptr);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        stage::JniLocal<jstring> element(env, toJava(env, texts[i]));
        env->SetObjectArrayElement(array, static_cast<jsize>(i), element.get());
    }
    return array;
}

}  // namespace

#define HARNESS(ret, name) \
    extern "C" JNIEXPORT ret JNICALL Java_org_wingbeat_harness_BridgeHarness_##name

HARNESS(void, becomeGameMainThread)(JNIEnv*, jclass) {
    stage::markMainThread();
    stage::setEventRecording(true);
    // What the game's launch installs: purchases arrive through the channel.
    stage::setPurchaseHandler(PlatformTools::invokeBuyItem);
    g_listener = new PurchaseListener;  // lives as long as the JVM
    stage::setLogSink([](stage::LogLevel, std::string_view line) {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_logLines.emplace_back(line);
    });
}

HARNESS(jboolean, bridgeUsesJava)(JNIEnv*, jclass) {
    return stage::hostTransport() == stage::HostTransport::Java ? JNI_TRUE : JNI_FALSE;
}

// One game tick's hand-over: runs the queued main-thread tasks, then the frame's pool drain.
HARNESS(jint, drainGameMainThread)(JNIEnv*, jclass) {
    int ran = stage::drainMainThreadTasks();
    stage::AutoreleasePool::framePool().drain();
    return ran;
}

HARNESS(jobjectArray, takePurchasePosts)(JNIEnv* env, jclass) {
    std::vector<std::string> posts;
    posts.swap(g_listener->posts);
    return toJavaArray(env, posts);
}

HARNESS(jobjectArray, takeTraceEvents)(JNIEnv* env, jclass) {
    return toJavaArray(env, stage::takeRecordedEvents());
}

HARNESS(jobjectArray, takeLogLines)(JNIEnv* env, jclass) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        lines.swap(g_logLines);
    }
    return toJavaArray(env, lines);
}

HARNESS(void, gameAddScore)(JNIEnv*, jclass, jint score) {
    PlatformTools::addScore(score);
}

HARNESS(void, gameShowLeaderboard)(JNIEnv*, jclass) {
    PlatformTools::showLeaderboard();
}

HARNESS(jint, gameInGameTimeSecs)(JNIEnv*, jclass) {
    return PlatformTools::getInGameTimeSecs();
}

HARNESS(jstring, gameLoadConfig)(JNIEnv* env, jclass) {
    return toJava(env, PlatformTools::loadConfig());
}

// Many host calls inside one native frame: a leaked local reference per call would overflow
// the frame, which -Xcheck:jni reports.
HARNESS(jint, gameLoadConfigRepeatedly)(JNIEnv*, jclass, jint times) {
    int answered = 0;
    for (int i = 0; i < times; ++i) answered += PlatformTools::loadConfig().empty() ? 0 : 1;
    return answered;
}

HARNESS(void, gameCreateOrder)(JNIEnv*, jclass) {
    PlatformTools::creatOrder();
}

HARNESS(void, gameShowAds)(JNIEnv*, jclass) {
    AdmobHelper::showAds();
}

HARNESS(void, gameBuy)(JNIEnv*, jclass, jint item) {
    AdmobHelper::buy(item);
}

HARNESS(jboolean, gameCanShowCbAd)(JNIEnv*, jclass) {
    return AdmobHelper::isCanLoadCb() ? JNI_TRUE : JNI_FALSE;
}

HARNESS(jstring, gameDeviceId)(JNIEnv* env, jclass) {
    return toJava(env, AdmobHelper::getDeviceId());
}

HARNESS(void, gameShowTipDialog)(JNIEnv* env, jclass, jstring title, jstring message) {
    AdmobHelper::showTipDialog(fromJava(env, title), fromJava(env, message));
}

HARNESS(jstring, gameDecrypt)(JNIEnv* env, jclass, jstring text) {
    return toJava(env, AdmobHelper::decrypt(fromJava(env, text), ""));
}

HARNESS(jint, gameLanguage)(JNIEnv*, jclass) {
    return CrossPlatform::getInstance()->getCurrentLanguage();
}

HARNESS(void, gameRequestUrl)(JNIEnv* env, jclass, jstring url) {
    stage::callHostVoidWithString(stage::kHostActivityClass, "requestUrl", fromJava(env, url));
}

HARNESS(void, gameRequestUrlBytes)(JNIEnv* env, jclass, jbyteArray bytes) {
    jsize length = env->GetArrayLength(bytes);
    std::string raw(static_cast<std::size_t>(length), '\0');
    env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(raw.data()));
    stage::callHostVoidWithString(stage::kHostActivityClass, "requestUrl", raw);
}

HARNESS(jlong, bridgeMissingLong)(JNIEnv*, jclass, jlong fallback) {
    return stage::callHostLong(stage::kHostActivityClass, "noSuchMethod", fallback);
}

// The device id asked from a thread the JVM never saw: it must attach, find the host class
// through the cached loader, and detach when it ends.
HARNESS(jstring, gameDeviceIdFromNativeThread)(JNIEnv* env, jclass) {
    std::string deviceId;
    std::thread worker([&deviceId] { deviceId = AdmobHelper::getDeviceId(); });
    worker.join();
    return toJava(env, deviceId);
}

// Calls through the bridge whose Java strings the harness watches, then asks the harness, still
// inside this native frame, whether garbage collection freed them all: a local reference the
// bridge forgot to delete keeps its string alive until this native returns.
HARNESS(jboolean, bridgeDropsItsReferences)(JNIEnv*, jclass) {
    constexpr char kHarness[] = "org/wingbeat/harness/BridgeHarness";
    stage::callHostString(kHarness, "freshText");
    stage::callHostVoidWithString(kHarness, "keepWeakly", "an argument");
    stage::callHostStringWithString(kHarness, "keepWeaklyAndAnswer", "another argument");
    stage::callHostVoidWithStrings(kHarness, "keepBothWeakly", "first", "second");
    return stage::callHostBool(kHarness, "allProbesCollected", false) ? JNI_TRUE : JNI_FALSE;
}

// ---- LocaleHarness: the game under the environment's locale ----

namespace {

std::vector<std::string> g_errorLines;  // under g_logMutex: image decoding logs from its thread

}  // namespace

#define LOCALE_HARNESS(ret, name) \
    extern "C" JNIEXPORT ret JNICALL Java_org_wingbeat_harness_LocaleHarness_##name

// The decimal point of the process's C locale, as every C library conversion sees it.
LOCALE_HARNESS(jstring, processDecimalPoint)(JNIEnv* env, jclass) {
    return toJava(env, localeconv()->decimal_point);
}

// From now on every error line of the game is kept for takeErrorLines (and printed as well).
LOCALE_HARNESS(void, keepErrorLines)(JNIEnv*, jclass) {
    stage::setLogSink([](stage::LogLevel level, std::string_view line) {
        if (level != stage::LogLevel::Error)
            return;
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_errorLines.emplace_back(line);
    });
}

LOCALE_HARNESS(jobjectArray, takeErrorLines)(JNIEnv* env, jclass) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        lines.swap(g_errorLines);
    }
    return toJavaArray(env, lines);
}

// The collision key points the game read for node `node` of scene file `ccb`, as x0, y0, x1,
// y1, ...; empty when it has none.
LOCALE_HARNESS(jfloatArray, keyPoints)(JNIEnv* env, jclass, jstring ccb, jstring node) {
    std::vector<float> coordinates;
    const NodeKeyPointTable& table = ResourceManager::getInstance()->m_nodeKeyPoints;
    if (auto file = table.find(fromJava(env, ccb)); file != table.end()) {
        if (auto points = file->second.find(fromJava(env, node)); points != file->second.end()) {
            for (const stage::Vec2& point : points->second) {
                coordinates.push_back(point.x);
                coordinates.push_back(point.y);
            }
        }
    }
    jfloatArray array = env->NewFloatArray(static_cast<jsize>(coordinates.size()));
    env->SetFloatArrayRegion(array, 0, static_cast<jsize>(coordinates.size()), coordinates.data());
    return array;
}
