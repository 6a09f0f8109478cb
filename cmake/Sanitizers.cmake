# WINGBEAT_SANITIZE=address builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# =thread with ThreadSanitizer. Any report aborts the process, so a test that triggers one fails.
# float-cast-overflow is not part of "undefined": it catches a float or double from outside input
# (an option, a script, a file, a clock) converted to an integer that cannot hold it.
if(WINGBEAT_SANITIZE STREQUAL "address")
  set(wingbeat_asan_checks -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  add_compile_options(${wingbeat_asan_checks} -fno-omit-frame-pointer)
  add_link_options(${wingbeat_asan_checks})
elseif(WINGBEAT_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT WINGBEAT_SANITIZE STREQUAL "")
  message(FATAL_ERROR "WINGBEAT_SANITIZE must be '', 'address' or 'thread', not '${WINGBEAT_SANITIZE}'")
endif()
