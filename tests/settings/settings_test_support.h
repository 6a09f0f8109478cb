// Helpers shared by the settings tests: a scratch data directory, a file reader and a log
// capture.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "tests/support/scratch_directory.h"

namespace stage {

// A scratch directory for one store; its database file is database().
struct ScratchDirectory : testing::ScratchDirectory {
    ScratchDirectory() : testing::ScratchDirectory("settings") {}
    std::filesystem::path database() const { return path / "settings.db"; }
};

// The whole content of a file; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects the error lines logged while it lives.
struct CapturedErrors {
    std::vector<std::string> lines;
    CapturedErrors() {
        setLogSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error)
                lines.emplace_back(line);
        });
    }
    ~CapturedErrors() { setLogSink({}); }
};

}  // namespace stage
