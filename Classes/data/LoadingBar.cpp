/*
 * Builds a two-part progress bar and animates its fill towards the latest percent. Each change
 * starts a sequence on the fill that ends in checkFull, which calls the registered receiver if the
 * target percent is 100. m_percent holds that target, not the width drawn at the moment.
 */
#include "Classes/data/LoadingBar.h"

#include "engine/core/actions.h"
#include "engine/sprite/progress_bar.h"
#include "engine/sprite/sprite.h"

namespace {

constexpr char kFrameImage[] = "img/imgback/loading_1.png";
constexpr char kFillImage[] = "img/imgback/loading_2.png";
constexpr double kFillSec = 0.3;

}  // namespace

bool addLoadingBarParts(stage::Node& bar, stage::Sprite*& background,
                        stage::ProgressBar*& progress) {
    background = stage::Sprite::fromImage(kFrameImage);
    if (!background)
        return false;
    // Attached before the fill is made, so the frame stays in the bar even when the fill fails.
    bar.addChild(background, 0);
    progress = stage::ProgressBar::create(stage::Sprite::fromImage(kFillImage));
    if (!progress)
        return false;
    progress->setMidpoint({0, 0});
    progress->setBarChangeRate({1, 0});
    progress->setPositionY(background->position().y + kLoadingBarFillRaisePt);
    bar.addChild(progress, 1);
    return true;
}

LoadingBar* LoadingBar::create() {
    return stage::createNode<LoadingBar>();
}

LoadingBar::~LoadingBar() = default;

bool LoadingBar::init() {
    if (!stage::Node::init())
        return false;
    return addLoadingBarParts(*this, m_background, m_progress);
}

void LoadingBar::setPercent(int32_t percent) {
    if (percent == m_percent)
        return;
    m_percent = percent;
    // Also drops the pending checkFull of the previous change: if 75 is followed by 100 within 0.3
    // s, only the sequence for 100 gets to its check.
    m_progress->stopAllActions();
    // The fill is a child of this bar: its actions stop before the bar goes.
    m_progress->runAction(stage::act::sequence({
        stage::act::progressTo(kFillSec, static_cast<float>(percent)),
        stage::act::call([this] { checkFull(); }),
    }));
}

void LoadingBar::registerFullNoitfy(stage::Object* target, FullCallback callback) {
    if (!target || !callback)
        return;
    m_fullTarget = target;
    m_fullCallback = callback;
}

void LoadingBar::checkFull() {
    if (m_percent == 100 && m_fullTarget && m_fullCallback)
        (m_fullTarget->*m_fullCallback)();
}
