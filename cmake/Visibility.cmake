# wingbeat_hidden_symbols(target): for code that ends up inside libwingbeat.so (the engine's
# modules, the game, the JNI libraries): hidden visibility and hidden inlines, so that calls inside
# the library bind when it is linked instead of through the dynamic loader, and only what is
# marked JNIEXPORT can be exported at all. Executables (hosts, tests, tools) keep the default:
# the sanitizer runtimes find their hooks in a test (__tsan_default_suppressions) by name.
function(wingbeat_hidden_symbols target)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
endfunction()
