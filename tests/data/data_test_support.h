// What the game-data tests share: a fresh settings store per test, resources read from a fixture
// tree, and the process-wide records put back to their launch state.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Classes/data/MyPlayer.h"
#include "Classes/data/ResourceManager.h"
#include "engine/files/file_utils.h"
#include "engine/host/native_host_table.h"
#include "engine/settings/settings_store.h"
#include "tests/support/scratch_directory.h"

namespace data_test {

// A fixture tree under tests/fixtures/data: "course" (well-formed files), "broken" (every file
// is not XML), "malformed" (a folder of broken documents).
inline std::string fixturePath(const std::string& name) {
    return std::string(DATA_FIXTURES_DIR) + "/" + name;
}

// A scratch directory of the data tests.
struct ScratchDirectory : stage::testing::ScratchDirectory {
    ScratchDirectory() : stage::testing::ScratchDirectory("data") {}
};

class DataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settings().open(m_settingsDir.str()));
        useResources("course");
        ResourceManager* resources = ResourceManager::getInstance();
        resources->m_pipelines.clear();
        resources->m_storyPages.clear();
        resources->m_storyRowPageCounts.clear();
        resources->m_nodeKeyPoints.clear();
        resources->m_pillarStartX = 0.0f;
        resources->m_medalNames = {};
        resources->m_resourceGroups.clear();
        MyPlayer* player = MyPlayer::getInstance();
        player->m_brainsThisRun = 0;
        player->m_nextBrainId = 0;
        stage::NativeHostTable::shared().clear();
    }
    void TearDown() override {
        stage::NativeHostTable::shared().clear();
        settings().close();
    }

    static stage::SettingsStore& settings() { return stage::SettingsStore::shared(); }
    // Resources come from this fixture tree (its root, no search paths).
    static void useResources(const std::string& tree) {
        stage::FileUtils::shared().setResourceRoot(fixturePath(tree));
        stage::FileUtils::shared().setSearchPaths({});
    }
    // A second store on the same file: it sees only what was flushed, not what is pending.
    std::unique_ptr<stage::SettingsStore> flushedSettings() {
        auto onDisk = std::make_unique<stage::SettingsStore>();
        EXPECT_TRUE(onDisk->open(m_settingsDir.str()));
        return onDisk;
    }

    ScratchDirectory m_settingsDir;
};

}  // namespace data_test
