/*
 * Carries each host call through one shared path: the public function records the call, then hands
 * callHost a signature and two small callbacks, one for JNI and one for a table entry. callHost
 * picks the transport, finds the method and runs the matching callback. An empty optional is the
 * one sign of failure throughout; the public functions turn it into false, the caller's fallback
 * or no text. Recording comes before the lookup, so the trace also shows calls that no host method
 * answered.
 */
#include "engine/host/host_bridge.h"

#include <string>
#include <utility>

#include "engine/base/event_trace.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/host/jni_transport.h"
#include "engine/host/native_host_table.h"

namespace stage {
namespace {

// Builds the event text on the calling thread, so a worker's event owns its copy of the arguments
// and does not depend on the caller's strings. An int call with 5 is recorded as "host:METHOD(5)".
void recordHostCall(const char* method, const std::string& args) {
    std::string event = std::string("host:") + method + "(" + args + ")";
    if (isMainThread()) {
        recordEvent(std::move(event));
    } else {
        // The lambda is mutable because the captured string is moved out when it runs; a const
        // capture would be copied instead. A worker's event may enter the trace after its host
        // call has finished.
        runOnMainThread([event = std::move(event)]() mutable { recordEvent(std::move(event)); });
    }
}

void logMissing(const char* classPath, const char* method, const char* signature) {
    logDebug("host bridge: no host method %s.%s%s; using its default", classPath, method,
             signature);
}

// One host call: looks the method up on the active transport and runs `callJava(env, cls, id)`
// or `callNative(entry)`; both give std::optional<Result>, none meaning the call failed.
template <class Result, class NativeEntry, class JavaCall, class NativeCall>
std::optional<Result> callHost(const char* classPath, const char* method, const char* signature,
                               const JavaCall& callJava, const NativeCall& callNative) {
    // The environment decides the transport for this call. It is also null when the thread could
    // not be attached, and then the table is searched.
    if (JNIEnv* env = javaEnvForThisThread()) {
        // Holds the class reference until callHost returns, so it is still valid while callJava
        // uses it together with the method id.
        JniLocal<jclass> hostClass(env, findJavaHostClass(env, classPath));
        if (!hostClass) {
            logMissing(classPath, method, signature);
            return std::nullopt;
        }
        jmethodID id = env->GetStaticMethodID(hostClass.get(), method, signature);
        // A failed GetStaticMethodID leaves a Java exception pending, which must be cleared before
        // most other JNI calls. dropJavaException stands first so that it runs even when the id is
        // null.
        if (dropJavaException(env) || !id) {
            logMissing(classPath, method, signature);
            return std::nullopt;
        }
        std::optional<Result> result = callJava(env, hostClass.get(), id);
        // The callbacks may return a value although Java threw, so the exception is checked before
        // the result is trusted. If callHostInt has fallback 7 and the method throws, the number
        // from CallStaticIntMethod is discarded and the caller gets 7.
        if (clearJavaException(env, method))
            return std::nullopt;
        return result;
    }
    const NativeHostTable::Entry* entry =
        NativeHostTable::shared().find(classPath, method, signature);
    // get_if gives null when the entry holds another function type, and the next test also catches
    // an empty std::function, which would throw std::bad_function_call if called. Both count as a
    // missing method.
    const auto* typed = entry ? std::get_if<NativeEntry>(entry) : nullptr;
    if (!typed || !*typed) {
        logMissing(classPath, method, signature);
        return std::nullopt;
    }
    return callNative(*typed);
}

// Runs a Java call whose result is a string and reads it; none for null.
std::optional<std::string> takeJavaString(JNIEnv* env, jobject result) {
    // Takes over the local reference, so it is deleted on each way out, including the one with an
    // exception pending, where DeleteLocalRef is still allowed.
    JniLocal<jstring> text(env, static_cast<jstring>(result));
    // Reading the string with an exception pending is not allowed in JNI. The exception is left in
    // place here, for callHost to clear and log with the method name.
    if (env->ExceptionCheck())
        return std::nullopt;
    return readJavaString(env, text.get());
}

}  // namespace

// The bool inside the optional only marks that the call was made; has_value() is what counts. The
// same holds for the other functions that call a void method.
bool callHostVoid(const char* classPath, const char* method) {
    recordHostCall(method, "");
    return callHost<bool, NativeHostTable::VoidEntry>(
               classPath, method, kSignatureVoid,
               [](JNIEnv* env, jclass cls, jmethodID id) -> std::optional<bool> {
                   env->CallStaticVoidMethod(cls, id);
                   return true;
               },
               [](const NativeHostTable::VoidEntry& entry) -> std::optional<bool> {
                   entry();
                   return true;
               })
        .has_value();
}

bool callHostVoidWithInt(const char* classPath, const char* method, int value) {
    recordHostCall(method, std::to_string(value));
    return callHost<bool, NativeHostTable::VoidWithIntEntry>(
               classPath, method, kSignatureVoidWithInt,
               [value](JNIEnv* env, jclass cls, jmethodID id) -> std::optional<bool> {
                   env->CallStaticVoidMethod(cls, id, static_cast<jint>(value));
                   return true;
               },
               [value](const NativeHostTable::VoidWithIntEntry& entry) -> std::optional<bool> {
                   entry(value);
                   return true;
               })
        .has_value();
}

// The fallback replaces only a missing result: a host that answers 0 gives 0, whatever the
// fallback is.
std::int64_t callHostLong(const char* classPath, const char* method, std::int64_t fallback) {
    recordHostCall(method, "");
    return callHost<std::int64_t, NativeHostTable::LongEntry>(
               classPath, method, kSignatureLong,
               [](JNIEnv* env, jclass cls, jmethodID id) -> std::optional<std::int64_t> {
                   return static_cast<std::int64_t>(env->CallStaticLongMethod(cls, id));
               },
               [](const NativeHostTable::LongEntry& entry) -> std::optional<std::int64_t> {
                   return entry();
               })
        .value_or(fallback);
}

int callHostInt(const char* classPath, const char* method, int fallback) {
    recordHostCall(method, "");
    return callHost<int, NativeHostTable::IntEntry>(
               classPath, method, kSignatureInt,
               [](JNIEnv* env, jclass cls, jmethodID id) -> std::optional<int> {
                   return static_cast<int>(env->CallStaticIntMethod(cls, id));
               },
               [](const NativeHostTable::IntEntry& entry) -> std::optional<int> { return entry(); })
        .value_or(fallback);
}

// An answer of false is still an answer: the optional then holds false, and value_or returns it
// even when the fallback is true.
bool callHostBool(const char* classPath, const char* method, bool fallback) {
    recordHostCall(method, "");
    return callHost<bool, NativeHostTable::BoolEntry>(
               classPath, method, kSignatureBool,
               [](JNIEnv* env, jclass cls, jmethodID id) -> std::optional<bool> {
                   return env->CallStaticBooleanMethod(cls, id) == JNI_TRUE;
               },
               [](const NativeHostTable::BoolEntry& entry) -> std::optional<bool> {
                   return entry();
               })
        .value_or(fallback);
}

// Has no fallback, so the caller sees the difference between no text and an empty text, which is a
// value.
std::optional<std::string> callHostString(const char* classPath, const char* method) {
    recordHostCall(method, "");
    return callHost<std::string, NativeHostTable::StringEntry>(
        classPath, method, kSignatureString,
        [](JNIEnv* env, jclass cls, jmethodID id) {
            return takeJavaString(env, env->CallStaticObjectMethod(cls, id));
        },
        [](const NativeHostTable::StringEntry& entry) { return entry(); });
}

bool callHostVoidWithString(const char* classPath, const char* method, const std::string& text) {
    recordHostCall(method, text);
    // The callbacks capture the text by reference, which is enough because callHost runs them
    // before it returns and does not keep them.
    return callHost<bool, NativeHostTable::VoidWithStringEntry>(
               classPath, method, kSignatureVoidWithString,
               [&text](JNIEnv* env, jclass cls, jmethodID id) -> std::optional<bool> {
                   JniLocal<jstring> argument(env, newJavaString(env, text));
                   // Without its argument the Java method is not called at all, and the caller
                   // gets false, just as for a failed lookup.
                   if (!argument)
                       return std::nullopt;
                   env->CallStaticVoidMethod(cls, id, argument.get());
                   return true;
               },
               [&text](const NativeHostTable::VoidWithStringEntry& entry) -> std::optional<bool> {
                   entry(text);
                   return true;
               })
        .has_value();
}

// The argument's reference outlives the Java call and the reading of its answer, and is deleted
// when the callback returns.
std::optional<std::string> callHostStringWithString(const char* classPath, const char* method,
                                                    const std::string& text) {
    recordHostCall(method, text);
    return callHost<std::string, NativeHostTable::StringWithStringEntry>(
        classPath, method, kSignatureStringWithString,
        [&text](JNIEnv* env, jclass cls, jmethodID id) -> std::optional<std::string> {
            JniLocal<jstring> argument(env, newJavaString(env, text));
            if (!argument)
                return std::nullopt;
            return takeJavaString(env, env->CallStaticObjectMethod(cls, id, argument.get()));
        },
        [&text](const NativeHostTable::StringWithStringEntry& entry) { return entry(text); });
}

bool callHostVoidWithStrings(const char* classPath, const char* method, const std::string& first,
                             const std::string& second) {
    // The trace joins both texts with a comma: "a" and "b" become "host:METHOD(a,b)".
    recordHostCall(method, first + "," + second);
    return callHost<bool, NativeHostTable::VoidWithStringsEntry>(
               classPath, method, kSignatureVoidWithStrings,
               [&](JNIEnv* env, jclass cls, jmethodID id) -> std::optional<bool> {
                   JniLocal<jstring> firstArgument(env, newJavaString(env, first));
                   JniLocal<jstring> secondArgument(env, newJavaString(env, second));
                   // Both strings are made before either is checked. newJavaString clears its own
                   // exception, so a failure of the first does not disturb making the second, and
                   // the one that was made is still released.
                   if (!firstArgument || !secondArgument)
                       return std::nullopt;
                   env->CallStaticVoidMethod(cls, id, firstArgument.get(), secondArgument.get());
                   return true;
               },
               [&](const NativeHostTable::VoidWithStringsEntry& entry) -> std::optional<bool> {
                   entry(first, second);
                   return true;
               })
        .has_value();
}

// Tells which side the process is on without attaching the calling thread, unlike callHost, which
// asks for an environment.
HostTransport hostTransport() {
    return isJavaVmLoaded() ? HostTransport::Java : HostTransport::NativeTable;
}

}  // namespace stage
