// Feeds arbitrary bytes to one configuration reader as the whole content of its file, twice: to
// the reader itself, and the way the game reads it (the file under a resource root of the
// fuzzer's own, found by FileUtils, read by readConfigFile into the game's tables, a refusal
// explained from the parser's error). Built once per reader (FUZZ_READER_* picks it); besides
// crashes and sanitizer reports it checks what every reader promises about its tables.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/data/CLocalDataUtils.h"
#include "Classes/data/ConfigFiles.h"
#include "Classes/data/ConfigReaders.h"
#include "Classes/data/ResourceManager.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/files/file_utils.h"
#include "engine/settings/settings_store.h"

namespace {

namespace fs = std::filesystem;

void require(bool condition) {
    if (!condition)
        std::abort();
}

#if defined(FUZZ_READER_PIPELINES)
constexpr char kFile[] = "xml/block_test.xml";
#elif defined(FUZZ_READER_STORY)
constexpr char kFile[] = "xml/word.xml";
#elif defined(FUZZ_READER_NODE_KEY_POINTS)
constexpr char kFile[] = "xml/nodeinfo.xml";
#elif defined(FUZZ_READER_GAME_SETTINGS)
constexpr char kFile[] = "xml/tollgate.xml";
#elif defined(FUZZ_READER_RESOURCE_GROUPS)
constexpr char kFile[] = "xml/ResourcesInfo.xml";
#elif defined(FUZZ_READER_DATA_CONFIG)
constexpr char kFile[] = "xml/data_config.xml";
#else
#error "Define one FUZZ_READER_* to choose the reader"
#endif

// The resource root the game reads the file from: a folder of this process's own.
fs::path g_root;

// The reader on its own, with what it promises of its tables.
void readDirectly(const std::string& xml) {
#if defined(FUZZ_READER_PIPELINES)
    PipelineTable pipelines;
    bool read = readPipelineTable(xml, pipelines);
    require(read || pipelines.empty());
    // Ids are the Rows' positions: 0, 1, 2, ... with nothing missing.
    int32_t expectedId = 0;
    for (const auto& [id, info] : pipelines) require(id == expectedId++ && info.id == id);
#elif defined(FUZZ_READER_STORY)
    std::vector<std::string> pages;
    std::vector<int32_t> counts;
    bool read = readStoryTexts(xml, pages, counts);
    require(read || (pages.empty() && counts.empty()));
    // The chapters' counts cover the pages exactly.
    require(std::accumulate(counts.begin(), counts.end(), std::size_t{0}) == pages.size());
#elif defined(FUZZ_READER_NODE_KEY_POINTS)
    NodeKeyPointTable keyPoints;
    bool read = readNodeKeyPoints(xml, keyPoints);
    require(read || keyPoints.empty());
#elif defined(FUZZ_READER_GAME_SETTINGS)
    float pillarStartX = 0.0f;
    MedalNames medals;
    bool read = readGameSettings(xml, pillarStartX, medals);
    require(read || (pillarStartX == 0.0f && medals == MedalNames{}));
#elif defined(FUZZ_READER_RESOURCE_GROUPS)
    ResourceGroupTable groups;
    bool read = readResourceGroups(xml, groups);
    require(read || groups.empty());
    for (const auto& [key, sheets] : groups) {
        require(!key.empty());
        for (const std::string& sheet : sheets) require(!sheet.empty());
    }
#elif defined(FUZZ_READER_DATA_CONFIG)
    std::vector<DataConfigItem> items;
    bool read = readDataConfig(xml, items);
    require(read || items.empty());
    for (const DataConfigItem& item : items) require(!item.key.empty());
#endif
}

// The file as the game reads it, into the tables it keeps, starting each input from empty ones.
void readAsTheGameDoes() {
    // Each input is a new file: its refusal is said again.
    forgetConfigFileReports();
#if !defined(FUZZ_READER_DATA_CONFIG)
    ResourceManager* resources = ResourceManager::getInstance();
#endif
#if defined(FUZZ_READER_PIPELINES)
    resources->m_pipelines.clear();
    resources->ParseGameConfigByXMLPipeline();
    for (const auto& [id, info] : resources->m_pipelines)
        require(resources->hasPipeline(id) && resources->findPipelineById(id).id == id);
#elif defined(FUZZ_READER_STORY)
    resources->m_storyPages.clear();
    resources->m_storyRowPageCounts.clear();
    resources->ParseGameConfigByXMLStory();
#elif defined(FUZZ_READER_NODE_KEY_POINTS) || defined(FUZZ_READER_GAME_SETTINGS)
    // The outline points and the game settings are read with the other game tables.
    resources->m_nodeKeyPoints.clear();
    resources->m_pillarStartX = 0.0f;
    resources->m_medalNames = MedalNames{};
    resources->ParseGameConfigByXML();
#elif defined(FUZZ_READER_RESOURCE_GROUPS)
    resources->m_resourceGroups.clear();
    resources->initConfig();
#elif defined(FUZZ_READER_DATA_CONFIG)
    // A first run declares every key the file names in the store.
    CLocalDataUtils::getInstance()->FirstInitUserLocalData();
#endif
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    stage::markMainThread();
    stage::setLogSink([](stage::LogLevel, std::string_view) {});
    g_root = fs::temp_directory_path() / ("wingbeat-fuzz-config-" + std::to_string(::getpid()));
    fs::create_directories(g_root / "xml");
    stage::FileUtils::shared().setResourceRoot(g_root.string());
    // A folder that cannot exist keeps the store in memory: no disk commit per input.
    stage::SettingsStore::shared().open("/dev/null/wingbeat-fuzz");
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(g_root, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    readDirectly(xml);
    std::ofstream(g_root / kFile, std::ios::binary | std::ios::trunc) << xml;
    readAsTheGameDoes();
    return 0;
}
