/*
 * Fills the game's tables by handing each XML file's text to a reader that writes straight into
 * the member tables, and answers lookups in the pattern table. The sheet groups come in through
 * initConfig, apart from the four game tables, which ParseGameConfigByXML reads once the first-run
 * settings are in place. Until it has run, findPipelineById yields only default records.
 */
#include "Classes/data/ResourceManager.h"

#include "Classes/data/ConfigFiles.h"
#include "Classes/data/ConfigReaders.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/data/SettingsKeys.h"

namespace {

constexpr char kPipelineFile[] = "xml/block_test.xml";
constexpr char kStoryFile[] = "xml/word.xml";
constexpr char kNodeInfoFile[] = "xml/nodeinfo.xml";
constexpr char kTollgateFile[] = "xml/tollgate.xml";
constexpr char kResourcesInfoFile[] = "xml/ResourcesInfo.xml";

// Continues a new installation starts with.
constexpr int kFirstRunContinues = 3;

}  // namespace

void ResourceManager::ParseGameConfigByXML() {
    // Later launches read the marker as true and skip this block, which keeps the player's own
    // sound switch and continues.
    if (!readSetting(SettingsKeys::kGameDataInited)) {
        // The marker goes into the same commit as the values it marks, the one that saving
        // the continues makes: a first run is saved whole or not at all, in one synced commit.
        writeSetting(SettingsKeys::kSoundSwitch, true);
        writeSetting(SettingsKeys::kGameDataInited, true);
        // Stays last of the three, since a setting written after it would miss this commit.
        MyPlayer::getInstance()->saveGameRemaining(kFirstRunContinues);
    }
    ParseGameConfigByXMLPipeline();
    ParseGameConfigByXMLStory();
    ParseGameConfigByXMLNodeInfo();
    ParseGameConfigByXMLTollgate();
}

void ResourceManager::ParseGameConfigByXMLPipeline() {
    readConfigFile(kPipelineFile,
                   [this](const std::string& xml) { return readPipelineTable(xml, m_pipelines); });
}

void ResourceManager::ParseGameConfigByXMLStory() {
    readConfigFile(kStoryFile, [this](const std::string& xml) {
        return readStoryTexts(xml, m_storyPages, m_storyRowPageCounts);
    });
}

void ResourceManager::ParseGameConfigByXMLNodeInfo() {
    readConfigFile(kNodeInfoFile, [this](const std::string& xml) {
        return readNodeKeyPoints(xml, m_nodeKeyPoints);
    });
}

void ResourceManager::ParseGameConfigByXMLTollgate() {
    readConfigFile(kTollgateFile, [this](const std::string& xml) {
        return readGameSettings(xml, m_pillarStartX, m_medalNames);
    });
}

int ResourceManager::initConfig() {
    readConfigFile(kResourcesInfoFile, [this](const std::string& xml) {
        return readResourceGroups(xml, m_resourceGroups);
    });
    return 1;
}

bool ResourceManager::isGameTableFile(const std::string& name) {
    // Whole names are compared, folder included. The sheet-group file answers false because
    // initConfig reads it.
    return name == kPipelineFile || name == kStoryFile || name == kNodeInfoFile ||
           name == kTollgateFile;
}

bool ResourceManager::hasPipeline(int id) const {
    return m_pipelines.count(id) != 0;
}

bool ResourceManager::hasPrePipeline(int id) const {
    // True does not promise a pattern: with ids 0 to 9 in the table, id 10 passes here but fails
    // hasPipeline.
    return id >= 0;
}

TPipelineInfo ResourceManager::findPipelineById(int id) const {
    auto found = m_pipelines.find(id);
    // The default record's id is 0, like the first pattern's, so the id alone cannot tell a miss
    // from a hit.
    return found != m_pipelines.end() ? found->second : TPipelineInfo{};
}
