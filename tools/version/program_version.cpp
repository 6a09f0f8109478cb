/*
 * Serves one version string, the `WINGBEAT_VERSION` macro, as a return value and on stdout.
 */
#include "tools/version/program_version.h"

#include <cstdio>

namespace wingbeat {

const char* programVersion() {
    return WINGBEAT_VERSION;
}

void printProgramVersion(const char* program) {
    std::printf("%s %s\n", program, WINGBEAT_VERSION);
}

}  // namespace wingbeat
