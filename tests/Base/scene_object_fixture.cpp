/*
 * Gives scene-file tests real compiled files and a readable log. Once per suite, the JSON sources
 * are compiled into a temporary folder, which is deleted when the suite ends. Around each test,
 * SetUp points the shared file utilities at that folder and collects log lines in memory, and
 * TearDown restores the saved root and search paths.
 */
#include "tests/Base/scene_object_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/files/file_utils.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/scenefile/scene_binary.h"
#include "tools/scenec/scene_source.h"

namespace fs = std::filesystem;

std::string SceneObjectTest::s_resourceRoot;

// Every NAME.json of the fixture folder becomes NAME.ccbi, as the build's compiler makes them.
void SceneObjectTest::SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "wingbeat_base_XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so it needs the string's own writable
    // buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    s_resourceRoot = pattern;
    for (const auto& entry : fs::directory_iterator(WINGBEAT_BASE_FIXTURES)) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string source((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        std::string error;
        const auto document =
            stage::parseSceneSource(source, entry.path().filename().string(), &error);
        ASSERT_TRUE(document) << error;
        const auto bytes = stage::encodeSceneDocument(*document, &error);
        ASSERT_TRUE(bytes) << error;
        std::ofstream out(
            fs::path(s_resourceRoot) / entry.path().filename().replace_extension(".ccbi"),
            std::ios::binary);
        out << *bytes;
    }
}

void SceneObjectTest::TearDownTestSuite() {
    // With an error code passed in, a failed removal does not throw.
    std::error_code ignored;
    fs::remove_all(s_resourceRoot, ignored);
}

void SceneObjectTest::SetUp() {
    EngineFixture::SetUp();
    stage::TouchDispatcher::shared().reset();
    stage::FileUtils& files = stage::FileUtils::shared();
    m_savedRoot = files.resourceRoot();
    m_savedSearchPaths = files.searchPaths();
    files.setResourceRoot(s_resourceRoot);
    files.setSearchPaths({});
    // The sink captures this, so TearDown has to remove it before the fixture is destroyed.
    stage::setLogSink([this](stage::LogLevel level, std::string_view line) {
        logLines.push_back({level, std::string(line)});
    });
}

void SceneObjectTest::TearDown() {
    stage::setLogSink({});
    stage::FileUtils::shared().setResourceRoot(m_savedRoot);
    stage::FileUtils::shared().setSearchPaths(m_savedSearchPaths);
    stage::TouchDispatcher::shared().reset();
    EngineFixture::TearDown();
}

// An empty text is found in every line, so it counts all lines of the level.
int SceneObjectTest::logLinesWith(stage::LogLevel level, const std::string& text) const {
    int count = 0;
    for (const LogLine& line : logLines) {
        if (line.level == level && line.text.find(text) != std::string::npos)
            ++count;
    }
    return count;
}
