// The host bridge: how the game calls static methods of its host (the app's Java part, or the
// desktop host's native stand-ins).
//
// Every call names the host class (a JNI class path, host_classes.h) and the method; the function
// fixes the JNI signature. The method is looked up at the moment of the call: when a JVM loaded
// the library (JNI_OnLoad ran) through JNI, otherwise in the NativeHostTable the desktop host
// fills. A failed lookup, or a Java exception during the call, skips the call and yields the
// caller's fixed default. Every call is recorded in the event trace as "host:METHOD(ARGS)".
//
// Callable from any thread: a JNI call attaches the thread first (and detaches it when the
// thread ends); a trace event from a worker is handed to the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace stage {

// The JNI signatures the bridge speaks, one per call function below.
inline constexpr char kSignatureVoid[] = "()V";
inline constexpr char kSignatureVoidWithInt[] = "(I)V";
inline constexpr char kSignatureLong[] = "()J";
inline constexpr char kSignatureInt[] = "()I";
inline constexpr char kSignatureBool[] = "()Z";
inline constexpr char kSignatureString[] = "()Ljava/lang/String;";
inline constexpr char kSignatureVoidWithString[] = "(Ljava/lang/String;)V";
inline constexpr char kSignatureStringWithString[] = "(Ljava/lang/String;)Ljava/lang/String;";
inline constexpr char kSignatureVoidWithStrings[] = "(Ljava/lang/String;Ljava/lang/String;)V";

// "()V". True when the method was found and returned normally.
bool callHostVoid(const char* classPath, const char* method);
// "(I)V". True when the method was found and returned normally.
bool callHostVoidWithInt(const char* classPath, const char* method, int value);
// "()J": the host's answer, or `fallback` when the call failed.
std::int64_t callHostLong(const char* classPath, const char* method, std::int64_t fallback);
// "()I": the host's answer, or `fallback` when the call failed.
int callHostInt(const char* classPath, const char* method, int fallback);
// "()Z": the host's answer, or `fallback` when the call failed.
bool callHostBool(const char* classPath, const char* method, bool fallback);
// "()Ljava/lang/String;": the host's text as UTF-8; none when the call failed or the host
// answered null.
std::optional<std::string> callHostString(const char* classPath, const char* method);
// "(Ljava/lang/String;)V" with UTF-8 `text`. True when the method was found and returned normally.
bool callHostVoidWithString(const char* classPath, const char* method, const std::string& text);
// "(Ljava/lang/String;)Ljava/lang/String;": as callHostString, passing UTF-8 `text`.
std::optional<std::string> callHostStringWithString(const char* classPath, const char* method,
                                                    const std::string& text);
// "(Ljava/lang/String;Ljava/lang/String;)V", both texts in order. True when the method was found
// and returned normally.
bool callHostVoidWithStrings(const char* classPath, const char* method, const std::string& first,
                             const std::string& second);

enum class HostTransport { Java, NativeTable };
// Java once a JVM has loaded the library, NativeTable before (and always on the desktop).
HostTransport hostTransport();

}  // namespace stage
