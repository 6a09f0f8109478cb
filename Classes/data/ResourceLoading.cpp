// ResourceManager: the sprite-sheet loader behind the loading screen.
#include "Classes/data/ResourceManager.h"

#include "engine/base/log.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"

namespace {

// The loading screen's own sheet, the only one ever unloaded.
constexpr char kLoadingSheetImage[] = "common/loadtps.png";
constexpr char kLoadingSheetFrames[] = "common/loadtps.plist";

// The group key of `content` in "xml/ResourcesInfo.xml"; empty (a group no file has) for a value
// without one, so that it completes at once like any missing group.
const char* groupKeyOf(LoadingContent content) {
    switch (static_cast<int32_t>(content)) {
        case LOADING_CONTENT_MENU:
            return "menu";
        case LOADING_CONTENT_LOADING:
            return "loading";
        case LOADING_CONTENT_GAME:
        case LOADING_CONTENT_GAME + 1:
            return "game";  // the unnamed value 4
        case LOADING_CONTENT_FARM:
            return "farm";
        case LOADING_CONTENT_MAP:
            return "map";
        case LOADING_CONTENT_HOME:
            return "home";
        default:
            return "";
    }
}

}  // namespace

void ResourceManager::registerNotifyLoading(stage::Object* target,
                                            LoadingPercentCallback callback) {
    if (!target || !callback)
        return;
    m_loadingTarget = target;
    m_loadingCallback = callback;
}

void ResourceManager::loadingCallBack(float fraction) {
    if (!m_loadingTarget || !m_loadingCallback)
        return;
    // The receiver may register another one (or be let go) while it handles the report.
    const stage::RefPtr<stage::Object> target = m_loadingTarget;
    (target.get()->*m_loadingCallback)(static_cast<int32_t>(fraction * 100));
}

void ResourceManager::preLoad(LoadingContent content) {
    m_loadingIndex = 0;
    if (content != LOADING_CONTENT_HOME) {
        loadSceneResource(groupKeyOf(content));
        return;
    }
    if (m_homeLoaded) {
        loadingCallBack(1.0f);
        return;
    }
    m_homeLoaded = true;
    loadSceneResource(groupKeyOf(content));
}

void ResourceManager::loadSceneResource(const std::string& groupKey) {
    m_loadingGroup = groupKey;
    auto group = m_resourceGroups.find(groupKey);
    if (group == m_resourceGroups.end()) {
        // Nothing will ever arrive for it: complete now rather than keep the screen waiting.
        stage::logDebug("loading: no sheet group \"%s\" in xml/ResourcesInfo.xml",
                        groupKey.c_str());
        loadingCallBack(1.0f);
        return;
    }
    if (group->second.empty()) {
        loadingCallBack(1.0f);
        return;
    }
    // The manager is never destroyed, so the completion may borrow it.
    stage::TextureCache::shared().loadAsync(
        group->second.front() + ".png",
        [this](stage::Texture* texture) { plistImageAsyncCallback(texture); });
}

void ResourceManager::plistImageAsyncCallback(stage::Texture* texture) {
    auto group = m_resourceGroups.find(m_loadingGroup);
    if (group == m_resourceGroups.end())
        return;
    const std::vector<std::string>& sheets = group->second;
    if (m_loadingIndex < 0 || static_cast<std::size_t>(m_loadingIndex) >= sheets.size())
        return;

    stage::SpriteFrameCache::shared().addSheet(sheets[m_loadingIndex] + ".plist", texture);
    ++m_loadingIndex;
    loadingCallBack(static_cast<float>(m_loadingIndex) / static_cast<float>(sheets.size()));
    if (static_cast<std::size_t>(m_loadingIndex) < sheets.size()) {
        stage::TextureCache::shared().loadAsync(
            sheets[m_loadingIndex] + ".png",
            [this](stage::Texture* next) { plistImageAsyncCallback(next); });
        return;
    }
    loadingCallBack(1.0f);
}

bool ResourceManager::preRemove(LoadingContent content) {
    if (content != LOADING_CONTENT_LOADING)
        return true;
    stage::TextureCache::shared().remove(kLoadingSheetImage);
    stage::SpriteFrameCache::shared().removeSheet(kLoadingSheetFrames);
    return true;
}
