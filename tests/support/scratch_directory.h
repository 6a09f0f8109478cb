// ScratchDirectory: a fresh empty directory under the test's temporary folder, removed with
// everything in it when the object goes. For tests that need files of their own (settings
// stores, resource trees, traces).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace stage::testing {

struct ScratchDirectory {
    std::filesystem::path path;

    // The directory's name starts with `prefix`, so a left-over one says which test made it.
    explicit ScratchDirectory(const std::string& prefix = "scratch") {
        std::string pattern =
            (std::filesystem::path(::testing::TempDir()) / (prefix + "-XXXXXX")).string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr) << "mkdtemp " << pattern;
        path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string str() const { return path.string(); }
};

}  // namespace stage::testing
