// scenec: compiles a scene file's JSON source to the binary ".ccbi" the game reads, and dumps a
// binary file back to JSON.
//
//   scenec SOURCE.json -o OUT.ccbi
//   scenec --dump FILE.ccbi
//
// Exit code 0 on success, 1 on a fault (one line on stderr naming the file, the place and what
// is wrong), 2 on a wrong command line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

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

bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return !in.bad();
}

int compile(const std::string& sourcePath, const std::string& outPath) {
    std::string source;
    if (!readWhole(sourcePath, source)) {
        std::cerr << sourcePath << ": cannot be read\n";
        return 1;
    }
    std::string error;
    const auto document = stage::parseSceneSource(source, sourcePath, &error);
    if (!document) {
        std::cerr << error << "\n";
        return 1;
    }
    const auto bytes = stage::encodeSceneDocument(*document, &error);
    if (!bytes) {
        std::cerr << sourcePath << ": " << error << "\n";
        return 1;
    }
    // What the game cannot load must not reach the package.
    if (!stage::decodeSceneDocument(*bytes, &error)) {
        std::cerr << sourcePath << ": compiles to a file the reader refuses: " << error << "\n";
        return 1;
    }
    const std::string partial = outPath + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        if (!out) {
            std::cerr << outPath << ": cannot be written\n";
            std::remove(partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), outPath.c_str()) != 0) {
        std::cerr << outPath << ": cannot be written\n";
        std::remove(partial.c_str());
        return 1;
    }
    return 0;
}

int dump(const std::string& path) {
    std::string bytes;
    if (!readWhole(path, bytes)) {
        std::cerr << path << ": cannot be read\n";
        return 1;
    }
    std::string error;
    const auto document = stage::decodeSceneDocument(bytes, &error);
    if (!document) {
        std::cerr << path << ": " << error << "\n";
        return 1;
    }
    std::cout << stage::writeSceneSource(*document);
    return std::cout ? 0 : 1;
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
    return 2;
}
