/*
 * Keeps the JavaVM and a class loader from library load onwards, and uses them to give a thread
 * its JNIEnv, find host classes and convert strings. onJavaVmLoaded runs first: it caches the
 * loader and then publishes the VM through an atomic, which is what makes the plain loader globals
 * readable from other threads. After that a caller gets its environment from javaEnvForThisThread
 * and passes it to the class and string functions. These clear a Java exception raised by their
 * own JNI calls and report failure as null or an empty optional.
 */
#include "engine/host/jni_transport.h"

#include <atomic>
#include <string>

#include "engine/base/log.h"
#include "engine/host/host_classes.h"
#include "engine/host/java_text.h"

namespace stage {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// Null until loading has finished. The release store in onJavaVmLoaded pairs with the acquire
// loads here, so the two globals below need no lock.
std::atomic<JavaVM*> g_vm{nullptr};
// Global references taken once in JNI_OnLoad and kept for the life of the process.
jobject g_hostClassLoader = nullptr;
// A method ID is not a reference and needs no release. It is set before g_hostClassLoader, so a
// non-null loader implies a usable ID.
jmethodID g_loadClass = nullptr;

// Detaches the thread at its end if this library attached it.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm)
            vm->DetachCurrentThread();
    }
};
// Its vm stays null on threads the JVM started or other code attached, so those are not detached
// here.
thread_local AttachedThread t_attached;

// The loader of our host classes: the one that loaded the host activity, else the loading
// thread's context loader. JNI_OnLoad runs in the loading class's context, where FindClass works.
jobject findHostClassLoader(JNIEnv* env) {
    JniLocal<jclass> hostClass(env, env->FindClass(kHostActivityClass));
    // A failed FindClass leaves an exception pending, and it has to be cleared before the fallback
    // can make further JNI calls.
    if (clearJavaException(env, "host class loader: no host activity class")) {
        JniLocal<jclass> threadClass(env, env->FindClass("java/lang/Thread"));
        if (!threadClass)
            return nullptr;
        jmethodID current =
            env->GetStaticMethodID(threadClass.get(), "currentThread", "()Ljava/lang/Thread;");
        jmethodID context = env->GetMethodID(threadClass.get(), "getContextClassLoader",
                                             "()Ljava/lang/ClassLoader;");
        if (clearJavaException(env, "host class loader: Thread methods") || !current || !context) {
            return nullptr;
        }
        JniLocal<jobject> thread(env, env->CallStaticObjectMethod(threadClass.get(), current));
        if (clearJavaException(env, "host class loader: current thread") || !thread)
            return nullptr;
        // Returned as a raw local reference that the caller must delete; cacheHostClassLoader does
        // so through JniLocal. It can be null without an exception, as a thread may have no
        // context loader.
        jobject loader = env->CallObjectMethod(thread.get(), context);
        return clearJavaException(env, "host class loader: context loader") ? nullptr : loader;
    }
    JniLocal<jclass> classClass(env, env->FindClass("java/lang/Class"));
    if (!classClass)
        return nullptr;
    jmethodID getLoader =
        env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (clearJavaException(env, "host class loader: getClassLoader") || !getLoader)
        return nullptr;
    // A jclass is itself a java.lang.Class object, so getClassLoader is called on it as an
    // ordinary instance method.
    jobject loader = env->CallObjectMethod(hostClass.get(), getLoader);
    return clearJavaException(env, "host class loader: call getClassLoader") ? nullptr : loader;
}

// Failure here does not stop the library from loading: g_hostClassLoader stays null, and
// findJavaHostClass then uses plain FindClass.
void cacheHostClassLoader(JNIEnv* env) {
    JniLocal<jobject> loader(env, findHostClassLoader(env));
    if (!loader) {
        logError("host bridge: no class loader for %s; host classes found only on JVM threads",
                 kHostActivityClass);
        return;
    }
    JniLocal<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
    if (!loaderClass) {
        clearJavaException(env, "host class loader: ClassLoader class");
        return;
    }
    g_loadClass =
        env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (clearJavaException(env, "host class loader: loadClass") || !g_loadClass)
        return;
    // The local reference is valid only on this thread and until its native call returns, so other
    // threads need a global one. It is assigned last because findJavaHostClass tests only this
    // pointer before using g_loadClass.
    g_hostClassLoader = env->NewGlobalRef(loader.get());
}

}  // namespace

bool isJavaVmLoaded() {
    return g_vm.load(std::memory_order_acquire) != nullptr;
}

JNIEnv* javaEnvForThisThread() {
    JavaVM* vm = g_vm.load(std::memory_order_acquire);
    if (!vm)
        return nullptr;
    void* env = nullptr;
    // Asking first tells an already attached thread, which is used as it is, from a detached one,
    // which this function attaches and must later detach.
    jint state = vm->GetEnv(&env, kJniVersion);
    if (state == JNI_OK)
        return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED) {
        logError("host bridge: GetEnv failed (%d)", static_cast<int>(state));
        return nullptr;
    }
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        logError("host bridge: attaching a native thread to the JVM failed");
        return nullptr;
    }
    // Set only after a successful attach, which arms the detach at thread exit. Later calls on
    // this thread return early through JNI_OK, so the attach cost is paid once.
    t_attached.vm = vm;
    return attached;
}

bool dropJavaException(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

bool clearJavaException(JNIEnv* env, const char* context) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    logDebug("host bridge: Java exception cleared (%s)", context);
    return true;
}

jclass findJavaHostClass(JNIEnv* env, const char* classPath) {
    if (!g_hostClassLoader) {
        jclass found = env->FindClass(classPath);
        return dropJavaException(env) ? nullptr : found;
    }
    // ClassLoader.loadClass expects dots where FindClass expects slashes:
    // "org/wingbeat/game/HttpUtils" becomes "org.wingbeat.game.HttpUtils".
    std::string binaryName(classPath);
    for (char& c : binaryName) {
        if (c == '/')
            c = '.';
    }
    JniLocal<jstring> name(env, newJavaString(env, binaryName));
    if (!name)
        return nullptr;
    auto found =
        static_cast<jclass>(env->CallObjectMethod(g_hostClassLoader, g_loadClass, name.get()));
    // loadClass reports a missing class by throwing, so the exception decides the outcome and the
    // returned reference is not relied on.
    if (dropJavaException(env)) {
        if (found)
            env->DeleteLocalRef(found);
        return nullptr;
    }
    return found;
}

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    std::u16string utf16 = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is UTF-16");
    // The length is passed in UTF-16 units, not bytes, so an embedded U+0000 does not end the
    // text.
    jstring text = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                                  static_cast<jsize>(utf16.size()));
    return clearJavaException(env, "new Java string") ? nullptr : text;
}

std::optional<std::string> readJavaString(JNIEnv* env, jstring text) {
    if (!text)
        return std::nullopt;
    jsize length = env->GetStringLength(text);
    std::u16string utf16(static_cast<std::size_t>(length), u'\0');
    // Copies straight into our own buffer, so there are no borrowed characters to release on any
    // path. An empty Java string gives an empty text, distinct from the none given for null.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(utf16.data()));
    if (clearJavaException(env, "read Java string"))
        return std::nullopt;
    return utf16ToUtf8(utf16);
}

jint onJavaVmLoaded(JavaVM* vm) {
    void* env = nullptr;
    if (vm->GetEnv(&env, kJniVersion) != JNI_OK) {
        logError("host bridge: JNI_OnLoad without a JNI 1.6 environment");
        // Returned from JNI_OnLoad, this makes the JVM refuse the library; nothing has been stored
        // by then.
        return JNI_ERR;
    }
    // The JVM loads libraries one at a time; the VM is published only after the loader is cached,
    // so a thread that sees the VM also sees the loader. A second load keeps the first VM and
    // loader.
    if (!isJavaVmLoaded()) {
        cacheHostClassLoader(static_cast<JNIEnv*>(env));
        g_vm.store(vm, std::memory_order_release);
    }
    return kJniVersion;
}

}  // namespace stage
