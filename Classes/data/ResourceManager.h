// ResourceManager: the game's configuration tables, read once at launch from the XML files under
// "xml/" (formats in ConfigReaders.h), and the state of the sprite-sheet loader behind the
// loading screen.
//
//   ResourceManager* resources = ResourceManager::getInstance();
//   resources->initConfig();              // sheet groups, from the configuration loader
//   resources->ParseGameConfigByXML();    // first-run defaults, then the game tables
//   if (resources->hasPipeline(id)) { TPipelineInfo next = resources->findPipelineById(id); }
//
// The tables are public and read directly; they are filled at launch and read-only afterwards.
// A missing or malformed file leaves its tables empty and is not reported. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Classes/data/ConfigReaders.h"
#include "Classes/data/LoadingContent.h"
#include "Classes/data/SingtonTemplate.h"
#include "Classes/data/TPipelineInfo.h"
#include "engine/base/object.h"
#include "engine/base/ref_ptr.h"

namespace stage {
class Texture;
}

class ResourceManager : public stage::Object, public SingtonTemplate<ResourceManager> {
  public:
    // A progress receiver: a member function of the registered target, given a percent 0..100.
    using LoadingPercentCallback = void (stage::Object::*)(int32_t percent);

    // Launch step, once, after initConfig() and once the settings store is usable: on the first
    // launch of an installation sound on, 3 continues and the first-run marker (flushed); then
    // the patterns, the story, the key points and the game settings.
    void ParseGameConfigByXML();
    // Reads "xml/block_test.xml" into m_pipelines.
    void ParseGameConfigByXMLPipeline();
    // Reads "xml/word.xml" into m_storyPages and m_storyRowPageCounts (appends: run it once).
    void ParseGameConfigByXMLStory();
    // Reads "xml/ResourcesInfo.xml" into m_resourceGroups; 1 whatever happened.
    int initConfig();
    // True for the files ParseGameConfigByXML() reads into the tables below (the course, the
    // story, the key points, the game settings), by resource name.
    static bool isGameTableFile(const std::string& name);

    // True when m_pipelines has a pattern with this id.
    bool hasPipeline(int id) const;
    // True for id 0 or more, without looking at the table: the guard before findPipelineById.
    bool hasPrePipeline(int id) const;
    // A copy of the pattern with this id; for an id not in the table (past the end of the
    // course, or negative) a default record: every number 0, both names empty.
    TPipelineInfo findPipelineById(int id) const;

    // ---- Sprite-sheet loading behind the loading screen ----
    // A group's sheets load one at a time in list order: each image decodes off the main thread
    // (TextureCache::loadAsync), then its frame list joins the sprite-frame cache and the
    // receiver hears the share done. The last sheet reports 100 twice: for four sheets the
    // receiver hears 25, 50, 75, 100, 100. One load at a time.

    // The receiver of progress reports, replacing the last one; a null target or callback keeps
    // the last one.
    void registerNotifyLoading(stage::Object* target, LoadingPercentCallback callback);
    // The same with a member function of the target's own class.
    template <class T>
    void registerNotifyLoading(std::common_type_t<T>* target, void (T::*callback)(int32_t)) {
        registerNotifyLoading(static_cast<stage::Object*>(target),
                              static_cast<LoadingPercentCallback>(callback));
    }
    // Reports `fraction` (0..1) as a percent truncated toward zero (0.999: 99); nothing without
    // a receiver.
    void loadingCallBack(float fraction);
    // Loads the group of `content` from its first sheet. "home" loads once per process; later
    // asks report 100 at once.
    void preLoad(LoadingContent content);
    // Loads group `groupKey` from the sheet at m_loadingIndex (preLoad sets it to 0). A group
    // with no sheets, or one "xml/ResourcesInfo.xml" does not have, reports 100 at once.
    void loadSceneResource(const std::string& groupKey);
    // One sheet image arrived (or failed: `texture` null; its frames are added all the same):
    // adds its frame list, reports, and starts the next sheet. Main thread.
    void plistImageAsyncCallback(stage::Texture* texture);
    // Unloads the loading screen's own sheet ("common/loadtps") for LOADING_CONTENT_LOADING;
    // nothing for any other content. Always true.
    bool preRemove(LoadingContent content);

    // Configuration tables (see ConfigReaders.h for what fills them).
    PipelineTable m_pipelines;
    std::vector<std::string> m_storyPages;
    // Pages of each story chapter, one entry per Row of "xml/word.xml"; chapter k covers the
    // m_storyRowPageCounts[k] pages after those of chapters 0..k-1.
    std::vector<int32_t> m_storyRowPageCounts;
    NodeKeyPointTable m_nodeKeyPoints;
    // Design-point x at which every new pillar pattern is placed.
    float m_pillarStartX = 0.0f;
    MedalNames m_medalNames;
    ResourceGroupTable m_resourceGroups;

    // Sprite-sheet loader state.
    std::string m_loadingGroup;  // key of the group being loaded
    int32_t m_loadingIndex = 0;  // index, in that group, of the sheet whose image is loading
    bool m_homeLoaded = false;   // the "home" group was loaded in this process
    // The progress receiver, kept alive while registered so a report never reaches a freed one.
    stage::RefPtr<stage::Object> m_loadingTarget;
    LoadingPercentCallback m_loadingCallback = nullptr;

  private:
    friend class SingtonTemplate<ResourceManager>;
    ResourceManager() = default;
    ~ResourceManager() override = default;

    void ParseGameConfigByXMLNodeInfo();
    void ParseGameConfigByXMLTollgate();
};
