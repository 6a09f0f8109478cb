// What the net tests share: a scratch folder that is a packaged resource root and the settings
// store's directory, and the log lines written while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/files/file_utils.h"
#include "engine/settings/settings_store.h"
#include "tests/support/scratch_directory.h"

namespace nettest {

// The checked-in fixtures: a resource root ("xml/...") and a folder of malformed files.
inline std::filesystem::path fixtures() {
    return WINGBEAT_NET_FIXTURES;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh scratch folder per test: the resource root (resources()) and the settings store's
// directory; the store and the file utilities are pointed back at nothing useful afterwards.
class NetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::markMainThread();
        std::filesystem::create_directories(resources() / "xml");
        stage::FileUtils::shared().setResourceRoot(resources().string());
        stage::FileUtils::shared().setSearchPaths({});
        ASSERT_TRUE(stage::SettingsStore::shared().open((m_scratch.path / "data").string()));
        // The HTTP worker may log too, hence the lock.
        stage::setLogSink([this](stage::LogLevel, std::string_view line) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_logLines.emplace_back(line);
            if (line.rfind("response code: ", 0) == 0 && !stage::isMainThread())
                ++m_answersOffMainThread;
        });
    }

    void TearDown() override {
        stage::setLogSink({});
        stage::SettingsStore::shared().close();
    }

    std::filesystem::path resources() const { return m_scratch.path / "resources"; }

    // Writes a packaged file under the resource root ("xml/server.xml").
    void writeResource(const std::string& name, const std::string& content) {
        std::ofstream(resources() / name, std::ios::binary) << content;
    }
    void copyFixture(const std::string& name) { writeResource(name, readFile(fixtures() / name)); }

    bool logged(const std::string& line) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        for (const auto& seen : m_logLines) {
            if (seen == line)
                return true;
        }
        return false;
    }

    stage::testing::ScratchDirectory m_scratch{"wingbeat-net"};
    std::mutex m_logMutex;
    std::vector<std::string> m_logLines;
    // Answers whose common check ran on another thread than the main one: must stay 0.
    int m_answersOffMainThread = 0;
};

}  // namespace nettest
