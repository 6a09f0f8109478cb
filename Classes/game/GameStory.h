// GameStory: the story pages, read from "Story.ccbi" (class name "GameStory"). The first chapter
// is always open and every 3 brains collected open one more; the pages of the open chapters
// show one at a time, with a bar above the book showing the share of the story open.
//
// The file provides the label "_content" (the page's text), the control buttons "btnHasNext"
// (shown while there is a next page) and "btnNoNext" (on the last open page), and buttons
// "UseItem@prePage", "UseItem@nextPage" and "UseItem@close". Page texts and chapter sizes come
// from ResourceManager (m_storyPages, m_storyRowPageCounts). The open pages and the percent are
// taken once, when the file is read. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/Base/SpritebuilderBase.h"

namespace stage {
class ControlButton;
class Label;
}  // namespace stage

class GameStory : public SpritebuilderBase {
  public:
    // Tag of the story progress bar among the layer's children.
    static constexpr int kProgressBarTag = 110;

    // An empty story layer, autoreleased; null when the layer cannot initialise.
    static GameStory* create();
    ~GameStory() override;

    // The base's shade; the progress bar at 6/7 of the screen height, page 0, the open pages,
    // and the next button shown.
    void onSceneNodeLoaded(stage::Node* node) override;
    // Every name goes to the base first; then "_content", "btnNoNext" and "btnHasNext" for this
    // layer (true). Other names answer false.
    bool assignSceneMember(stage::Object* target, const std::string& memberName,
                           stage::Node* node) override;
    using SpritebuilderBase::onResolveSelector;
    // "UseItem" with "close" (the gameplay layer closes the story), "prePage" or "nextPage"
    // (turn, with the page sound even when the page stays). Always true.
    bool onResolveSelector(std::string command, std::string parameter) override;

    // Shows "btnHasNext" when `hasNext`, "btnNoNext" otherwise (only when both exist).
    void setHasNextButton(bool hasNext);
    void initHasNextButton();
    // Shows page `index`, or "none have to show" when there is no such page.
    void updateNewPage(int32_t index);
    // One page on, up to the last open page; the button switches on the way.
    void goNextPage();
    // One page back, down to page 0; the next button shows.
    void goPrePage();
    // The pages of chapters 0 to the unlocked count; 0 when the story has fewer chapters.
    void initPageCountLimit();

    stage::Label* m_labContent = nullptr;  // borrowed
    int32_t m_curPage = 0;
    int32_t m_pageCountLimit = 0;
    stage::ControlButton* m_btnNoNext = nullptr;   // borrowed
    stage::ControlButton* m_btnHasNext = nullptr;  // borrowed
};

using GameStoryLoader = SceneObjectLoader<GameStory>;
