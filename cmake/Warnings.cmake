# wingbeat_warnings(target): the project's warning set, applied to every target we own.
function(wingbeat_warnings target)
  # -Wshadow=local is GCC's; clang (the fuzz build) does not know it.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                                           -Wnon-virtual-dtor -Wno-unused-parameter)
endfunction()
