# Runs one fuzz target for its bounded time (the CTest test of each fuzz_<name>), then says how
# many code edges it reached, from libFuzzer's own report: the seeds alone ("INITED cov:") and
# at the end ("DONE cov:"). The line goes to the test's output and to SUMMARY, which
# scripts/test.sh prints after the fuzz run. Fails when the fuzzer failed, or when the end
# figure is below MIN_EDGES (0: no floor).
#   cmake -DFUZZER=exe -DFUZZ_ARGS=a;b -DMIN_EDGES=150 -DSUMMARY=file -DNAME=fuzz_x -P run_fuzzer.cmake
execute_process(COMMAND ${FUZZER} ${FUZZ_ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message("${output}")
  message(FATAL_ERROR "${NAME}: the fuzzer failed (${status})")
endif()
string(REGEX MATCH "INITED cov: ([0-9]+)" inited "${output}")
set(seeds ${CMAKE_MATCH_1})
string(REGEX MATCH "DONE +cov: ([0-9]+)[^\n]*" done "${output}")
set(edges ${CMAKE_MATCH_1})
if(edges STREQUAL "")
  message("${output}")
  message(FATAL_ERROR "${NAME}: libFuzzer printed no final coverage")
endif()
set(line "${NAME}: ${edges} edges (the seeds alone: ${seeds}) | ${done}")
message("${line}")
file(WRITE ${SUMMARY} "${line}\n")
if(MIN_EDGES GREATER 0 AND edges LESS MIN_EDGES)
  message(FATAL_ERROR "${NAME}: ${edges} edges, fewer than the ${MIN_EDGES} its code offers")
endif()
