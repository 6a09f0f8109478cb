// Helpers shared by the settings tests: a scratch data directory and a log capture.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace stage {

// A fresh empty directory under the test's temporary folder, removed with everything in it.
struct ScratchDirectory {
    std::filesystem::path path;
    ScratchDirectory() {
        std::string pattern =
            (std::filesystem::path(::testing::TempDir()) / "settings-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr) << "mkdtemp " << pattern;
        path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string str() const { return path.string(); }
    std::filesystem::path database() const { return path / "settings.db"; }
};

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
