/*
 * Joins the shared loading-bar parts and a text label into one node, with both driven by a single
 * stored percent. init() creates the children that setPercent() uses without a null check, so it
 * must succeed first.
 */
#include "Classes/data/ProgressShowBar.h"

#include <string>

#include "Classes/data/LoadingBar.h"
#include "engine/core/actions.h"
#include "engine/sprite/progress_bar.h"
#include "engine/text/label.h"

namespace {

constexpr char kLabelFont[] = "img/font/whiteword.fnt/whiteword.fnt";
constexpr double kFillSec = 0.01;

std::string percentText(int32_t percent) {
    return std::to_string(percent) + "%";
}

}  // namespace

ProgressShowBar* ProgressShowBar::create() {
    return stage::createNode<ProgressShowBar>();
}

ProgressShowBar::~ProgressShowBar() = default;

bool ProgressShowBar::init() {
    if (!stage::Node::init())
        return false;
    if (!addLoadingBarParts(*this, m_background, m_progress))
        return false;
    m_label = stage::Label::create(kLabelFont, percentText(0));
    // The percent stands on the fill.
    m_label->setPositionY(m_label->position().y + kLoadingBarFillRaisePt);
    addChild(m_label, 2);
    return true;
}

void ProgressShowBar::setPercent(int32_t percent) {
    // m_percent starts at 0, matching the "0%" that init() writes, so setPercent(0) on a new bar
    // has nothing to update.
    if (percent == m_percent)
        return;
    m_percent = percent;
    m_label->setText(percentText(percent));
    // The text changes at once but the fill moves by an action, so getPercent() gives the target,
    // even while the fill is still moving.
    m_progress->runAction(stage::act::progressTo(kFillSec, static_cast<float>(percent)));
}
