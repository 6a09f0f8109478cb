// The version of this build, the same for the game, the server and every tool.
#pragma once

namespace wingbeat {

// "MAJOR.MINOR.PATCH", the project's version.
const char* programVersion();

// Writes "PROGRAM VERSION" and a newline on stdout: what every program's --version prints.
void printProgramVersion(const char* program);

}  // namespace wingbeat
