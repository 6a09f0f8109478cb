/*
 * Lets the player leaf through the story pages that are open so far. Loading the scene file first
 * hands over the label and the two buttons, then onSceneNodeLoaded adds the progress bar, draws
 * the current page and adds up how many pages are open. From then on the button commands move
 * m_curPage between 0 and m_pageCountLimit - 1, and each move redraws the text. The limit is not
 * refreshed while the layer is open.
 */
#include "Classes/game/GameStory.h"

#include <cstddef>

#include "Classes/data/Global.h"
#include "Classes/data/MusicMannager.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/data/ProgressShowBar.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/game/GameLayer.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/text/label.h"
#include "engine/ui/control_button.h"

namespace {

constexpr char kNoPageText[] = "none have to show";

}  // namespace

GameStory* GameStory::create() {
    return stage::createNode<GameStory>();
}

GameStory::~GameStory() = default;

void GameStory::onSceneNodeLoaded(stage::Node* node) {
    SpritebuilderBase::onSceneNodeLoaded(node);
    if (ProgressShowBar* bar = ProgressShowBar::create()) {
        const stage::Engine& engine = stage::Engine::shared();
        const stage::Size visible = engine.visibleSize();
        const stage::Vec2 origin = engine.visibleOrigin();
        bar->setPosition(visible.width * 0.5f + origin.x, visible.height * 6 / 7 + origin.y);
        bar->setPercent(static_cast<int32_t>(MyPlayer::getInstance()->finishStoryRate()));
        addChild(bar, 0, kProgressBarTag);
    }
    updateNewPage(m_curPage);
    initPageCountLimit();
    initHasNextButton();
}

bool GameStory::assignSceneMember(stage::Object* target, const std::string& memberName,
                                  stage::Node* node) {
    SpritebuilderBase::assignSceneMember(target, memberName, node);
    if (target != this)
        return false;
    if (memberName == "_content") {
        m_labContent = memberNodeAs<stage::Label>(node);
    } else if (memberName == "btnNoNext") {
        m_btnNoNext = memberNodeAs<stage::ControlButton>(node);
    } else if (memberName == "btnHasNext") {
        m_btnHasNext = memberNodeAs<stage::ControlButton>(node);
    } else {
        return false;
    }
    return true;
}

bool GameStory::onResolveSelector(std::string command, std::string parameter) {
    if (command != "UseItem")
        return true;
    if (parameter == "close") {
        // Closing removes this layer from its parent with clean-up, so no member may be used
        // afterwards. The tests below read just the method's own copy of the parameter.
        if (GameLayer* layer = Global::getInstance()->m_gameLayer)
            layer->closeStoryLayer();
    }
    if (parameter == "prePage") {
        goPrePage();
        MusicMannager::getInstance()->playSounds(MusicMannager::kSoundTurnPage);
    }
    if (parameter == "nextPage") {
        goNextPage();
        MusicMannager::getInstance()->playSounds(MusicMannager::kSoundTurnPage);
    }
    return true;
}

void GameStory::setHasNextButton(bool hasNext) {
    // The two buttons stand in for each other, so with one missing neither is touched; otherwise
    // the remaining one could be hidden with nothing in its place.
    if (!m_btnHasNext || !m_btnNoNext)
        return;
    m_btnHasNext->setVisible(hasNext);
    m_btnNoNext->setVisible(!hasNext);
}

void GameStory::initHasNextButton() {
    setHasNextButton(true);
}

void GameStory::updateNewPage(int32_t index) {
    const std::vector<std::string>& pages = ResourceManager::getInstance()->m_storyPages;
    // The bound here is the number of texts, not the number of open pages. Keeping to the open
    // pages is up to the callers, through m_pageCountLimit.
    const bool exists = index >= 0 && static_cast<std::size_t>(index) < pages.size();
    if (m_labContent)
        m_labContent->setText(exists ? pages[static_cast<std::size_t>(index)] : kNoPageText);
}

void GameStory::goNextPage() {
    setHasNextButton(true);
    const int32_t next = m_curPage + 1;
    // With a limit of 3, going from page 1 gives next = 2, which meets 3 - 1: the button switches
    // and page 2 still shows. One more press gives 3, and the page stays.
    if (next >= m_pageCountLimit - 1)
        setHasNextButton(false);
    if (next >= m_pageCountLimit)
        return;
    m_curPage = next;
    updateNewPage(next);
}

void GameStory::goPrePage() {
    setHasNextButton(true);
    const int32_t prev = m_curPage - 1;
    if (prev < 0)
        return;
    m_curPage = prev;
    updateNewPage(prev);
}

void GameStory::initPageCountLimit() {
    // The extra one is the chapter that needs no brains. If countPage() gives 2 and the rows hold
    // 4, 3 and 5 pages, three rows are added and the limit is 12.
    const std::size_t chapters = static_cast<std::size_t>(MyPlayer::getInstance()->countPage()) + 1;
    const std::vector<int32_t>& pageCounts = ResourceManager::getInstance()->m_storyRowPageCounts;
    m_pageCountLimit = 0;
    // This keeps the loop inside the table. The limit then stays 0, so goNextPage refuses to move
    // while page 0 remains on screen.
    if (pageCounts.size() < chapters)
        return;
    for (std::size_t chapter = 0; chapter < chapters; ++chapter)
        m_pageCountLimit += pageCounts[chapter];
}
