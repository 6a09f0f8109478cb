// The loopback test servers and clients are built on Debian's compiled cpp-httplib, which
// ThreadSanitizer did not instrument: it cannot see that library's atomics, so it reports races
// between a test server's own pool threads inside that library. Ours are still checked: the
// suppression only covers memory calls made from within libcpp-httplib. The sanitizer's runtime
// finds this function by name at start-up, so it stays visible under the project's hidden
// default visibility.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
    return "called_from_lib:libcpp-httplib.so\n";
}
