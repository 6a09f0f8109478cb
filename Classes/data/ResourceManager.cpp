#include "Classes/data/ResourceManager.h"

#include <optional>

#include "Classes/data/MyPlayer.h"
#include "Classes/data/SettingsKeys.h"
#include "engine/files/file_utils.h"
#include "engine/settings/settings_store.h"

namespace {

constexpr char kPipelineFile[] = "xml/block_test.xml";
constexpr char kStoryFile[] = "xml/word.xml";
constexpr char kNodeInfoFile[] = "xml/nodeinfo.xml";
constexpr char kTollgateFile[] = "xml/tollgate.xml";
constexpr char kResourcesInfoFile[] = "xml/ResourcesInfo.xml";

// Continues a new installation starts with.
constexpr int kFirstRunContinues = 3;

// The whole file, or empty when it is missing or unreadable: the readers treat both alike.
std::string readConfigFile(const char* name) {
    return stage::FileUtils::shared().readAll(name).value_or(std::string());
}

}  // namespace

void ResourceManager::ParseGameConfigByXML() {
    if (!readSetting(SettingsKeys::kGameDataInited)) {
        writeSetting(SettingsKeys::kSoundSwitch, true);
        MyPlayer::getInstance()->saveGameRemaining(kFirstRunContinues);
        writeSetting(SettingsKeys::kGameDataInited, true);
        stage::SettingsStore::shared().flush();
    }
    ParseGameConfigByXMLPipeline();
    ParseGameConfigByXMLStory();
    ParseGameConfigByXMLNodeInfo();
    ParseGameConfigByXMLTollgate();
}

void ResourceManager::ParseGameConfigByXMLPipeline() {
    readPipelineTable(readConfigFile(kPipelineFile), m_pipelines);
}

void ResourceManager::ParseGameConfigByXMLStory() {
    readStoryTexts(readConfigFile(kStoryFile), m_storyPages, m_storyRowPageCounts);
}

void ResourceManager::ParseGameConfigByXMLNodeInfo() {
    readNodeKeyPoints(readConfigFile(kNodeInfoFile), m_nodeKeyPoints);
}

void ResourceManager::ParseGameConfigByXMLTollgate() {
    readGameSettings(readConfigFile(kTollgateFile), m_pillarStartX, m_medalNames);
}

int ResourceManager::initConfig() {
    readResourceGroups(readConfigFile(kResourcesInfoFile), m_resourceGroups);
    return 1;
}

bool ResourceManager::hasPipeline(int id) const {
    return m_pipelines.count(id) != 0;
}

bool ResourceManager::hasPrePipeline(int id) const {
    return id >= 0;
}

TPipelineInfo ResourceManager::findPipelineById(int id) const {
    auto found = m_pipelines.find(id);
    return found != m_pipelines.end() ? found->second : TPipelineInfo{};
}
