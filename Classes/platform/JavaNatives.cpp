// The natives the Java host calls and JNI_OnLoad, exported from libwingbeat.so: they are defined
// here, in the library's own sources, since nothing of the static archives inside it is exported.
// Their names follow the Java package of host_classes.h.
#include <jni.h>

#include "Classes/platform/HostCallbacks.h"
#include "engine/host/jni_transport.h"
#include "engine/host/purchase_channel.h"
#include "engine/host/store_product.h"

// Called by the JVM when it loads the library.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    return stage::onJavaVmLoaded(vm);
}

// The Java store's answer, as JSON text, from whatever thread it answers on: into the purchase
// channel like every host's.
extern "C" JNIEXPORT void JNICALL Java_org_wingbeat_game_HttpUtils_callBuyItemRet(JNIEnv* env,
                                                                                  jclass,
                                                                                  jstring result) {
    const std::string text = stage::readJavaString(env, result).value_or(std::string());
    stage::deliverPurchase(stage::readPurchaseResult(text));
}

// The Java host's store grants what the game offers.
extern "C" JNIEXPORT jint JNICALL Java_org_wingbeat_game_WingbeatActivity_productPlays(JNIEnv*,
                                                                                       jclass) {
    return static_cast<jint>(stage::kStoreProduct.plays);
}

extern "C" JNIEXPORT void JNICALL Java_org_wingbeat_game_WingbeatActivity_addMoney(JNIEnv*, jclass,
                                                                                   jint first,
                                                                                   jint second) {
    onHostAddMoney(static_cast<int>(first), static_cast<int>(second));
}
