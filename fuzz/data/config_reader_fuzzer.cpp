// Feeds arbitrary bytes to one configuration reader as the whole content of its file. Built once
// per reader (FUZZ_READER_* picks it); besides crashes and sanitizer reports it checks what every
// reader promises about its tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "Classes/data/ConfigReaders.h"

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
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
#else
#error "Define one FUZZ_READER_* to choose the reader"
#endif
    return 0;
}
