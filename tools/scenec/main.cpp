// scenec: compiles a scene file's JSON source to the binary ".ccbi" the game reads, and dumps a
// binary file back to JSON.
//
//   scenec SOURCE.json -o OUT.ccbi
//   scenec --dump FILE.ccbi
//
// Exit code 0 on success, 1 on a fault of the input (one line on stderr naming the file, the
// place and what is wrong; an input must be a regular file of at most kSceneFileMaxBytes), 2 on
// a wrong command line or an output that cannot be written (one line naming it).
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "engine/files/bounded_file.h"
#include "engine/files/checked_write.h"
#include "engine/scenefile/scene_binary.h"
#include "tools/scenec/scene_source.h"
#include "tools/version/program_version.h"

namespace {

constexpr const char* kUsage =
    "usage: scenec SOURCE.json -o OUT.ccbi   compile a JSON scene source\n"
    "       scenec --dump FILE.ccbi         write a compiled scene file as JSON on standard "
    "output\n"
    "       scenec --help                   this text\n"
    "       scenec --version                the version of this build\n";

constexpr int kExitFault = 1;
constexpr int kExitUsageOrOutput = 2;

// The file at `path`, or nothing after one line on stderr saying why it cannot be read.
std::optional<std::string> readInput(const std::string& path) {
    stage::BoundedRead read = stage::readBoundedFile(path, stage::kSceneFileMaxBytes);
    if (!read.contents)
        std::cerr << path << ": " << read.error << "\n";
    return std::move(read.contents);
}

int compile(const std::string& sourcePath, const std::string& outPath) {
    const std::optional<std::string> source = readInput(sourcePath);
    if (!source)
        return kExitFault;
    std::string error;
    const auto document = stage::parseSceneSource(*source, sourcePath, &error);
    if (!document) {
        std::cerr << error << "\n";
        return kExitFault;
    }
    const auto bytes = stage::encodeSceneDocument(*document, &error);
    if (!bytes) {
        std::cerr << sourcePath << ": " << error << "\n";
        return kExitFault;
    }
    // What the game cannot load must not reach the package.
    if (!stage::decodeSceneDocument(*bytes, &error)) {
        std::cerr << sourcePath << ": compiles to a file the reader refuses: " << error << "\n";
        return kExitFault;
    }
    if (!stage::replaceFile(outPath, *bytes, error)) {
        std::cerr << outPath << ": " << error << "\n";
        return kExitUsageOrOutput;
    }
    return 0;
}

int dump(const std::string& path) {
    const std::optional<std::string> bytes = readInput(path);
    if (!bytes)
        return kExitFault;
    std::string error;
    const auto document = stage::decodeSceneDocument(*bytes, &error);
    if (!document) {
        std::cerr << path << ": " << error << "\n";
        return kExitFault;
    }
    // Flushed here, so that a full disk or a closed pipe shows before the exit code is chosen.
    std::cout << stage::writeSceneSource(*document) << std::flush;
    if (!std::cout) {
        std::cerr << "standard output: the dump of " << path << " cannot be written\n";
        return kExitUsageOrOutput;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc == 2 && first == "--version") {
        wingbeat::printProgramVersion("scenec");
        return 0;
    }
    if (argc == 3 && first == "--dump")
        return dump(argv[2]);
    if (argc == 4 && std::string(argv[2]) == "-o")
        return compile(first, argv[3]);
    std::cerr << kUsage;
    return kExitUsageOrOutput;
}
