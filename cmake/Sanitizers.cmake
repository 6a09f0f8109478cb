# WINGBEAT_SANITIZE=address builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# =thread with ThreadSanitizer. Any report aborts the process, so a test that triggers one fails.
if(WINGBEAT_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(WINGBEAT_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT WINGBEAT_SANITIZE STREQUAL "")
  message(FATAL_ERROR "WINGBEAT_SANITIZE must be '', 'address' or 'thread', not '${WINGBEAT_SANITIZE}'")
endif()
