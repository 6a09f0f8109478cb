// The JNI side of the host bridge, for the bridge itself and the game's exported natives.
//
// onJavaVmLoaded, which the library's JNI_OnLoad calls (Classes/platform/JavaNatives.cpp), keeps
// the JavaVM and the class loader of the host's classes:
// FindClass on a thread the JVM did not start sees only system classes, so host classes are
// loaded through that loader on every thread. Local references live in JniLocal, so every one
// the bridge makes is deleted when it goes out of scope.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <utility>

namespace stage {

// JNI_OnLoad's work: keeps `vm` and the host classes' loader for every thread. Returns the JNI
// version the library needs, or JNI_ERR. Called on the thread that loads the library.
jint onJavaVmLoaded(JavaVM* vm);
// True once a JVM has loaded the library.
bool isJavaVmLoaded();
// The JNIEnv of the calling thread, attaching the thread first if needed (a thread attached here
// detaches when it ends). Null when no JVM loaded the library or attaching failed.
JNIEnv* javaEnvForThisThread();
// The host class at `classPath` ("org/wingbeat/game/HttpUtils") as a local reference, or null
// (with any Java exception cleared).
jclass findJavaHostClass(JNIEnv* env, const char* classPath);
// Clears a pending Java exception, logging it with `context`. True when there was one.
bool clearJavaException(JNIEnv* env, const char* context);
// Clears a pending Java exception without a log line, for lookups whose miss the caller reports.
// True when there was one.
bool dropJavaException(JNIEnv* env);
// A new Java string (local reference) from UTF-8 text; null on failure (exception cleared).
jstring newJavaString(JNIEnv* env, const std::string& utf8);
// The UTF-8 text of a Java string; none for null.
std::optional<std::string> readJavaString(JNIEnv* env, jstring text);

// A JNI local reference, deleted when the wrapper goes out of scope.
template <class T>
class JniLocal {
  public:
    JniLocal(JNIEnv* env, T reference) : m_env(env), m_reference(reference) {}
    JniLocal(const JniLocal&) = delete;
    JniLocal& operator=(const JniLocal&) = delete;
    ~JniLocal() {
        if (m_reference)
            m_env->DeleteLocalRef(m_reference);
    }
    T get() const { return m_reference; }
    explicit operator bool() const { return m_reference != nullptr; }

  private:
    JNIEnv* m_env;
    T m_reference;
};

}  // namespace stage
