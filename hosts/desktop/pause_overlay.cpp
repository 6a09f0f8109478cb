#include "hosts/desktop/pause_overlay.h"

#include "engine/core/layer.h"
#include "engine/core/node.h"
#include "engine/files/file_utils.h"
#include "engine/render/draw_tree.h"
#include "engine/text/label.h"

namespace wingbeat {
namespace {

// Black at 65 %: the game stays readable behind the sign, which stands out even over a panel.
constexpr stage::Color4 kDim{0, 0, 0, 165};
constexpr stage::Color4 kSign{255, 255, 255, 235};
// The two bars of the pause sign, and the gap between them, in design points.
constexpr stage::Size kBarSize{40, 150};
constexpr float kBarGapPt = 44;
// How far the line of text sits below the sign's centre, in design points.
constexpr float kHintBelowSignPt = 140;
constexpr const char* kHintFont = "img/font/whiteword.fnt/whiteword.fnt";
constexpr const char* kHint = "Click, Space or Esc to play";

}  // namespace

PauseOverlay::PauseOverlay(stage::Size canvas) {
    // The dim layer is the sign's sibling, not its parent: a parent's opacity would fade it.
    stage::Node* root = stage::Node::create();
    root->addChild(stage::ColorLayer::create(kDim, canvas));
    const stage::Vec2 centre{canvas.width / 2, canvas.height / 2};
    for (const float side : {-1.0f, 1.0f}) {
        stage::Node* bar = stage::ColorLayer::create(kSign, kBarSize);
        bar->setPosition({centre.x + side * (kBarGapPt + kBarSize.width) / 2 - kBarSize.width / 2,
                          centre.y - kBarSize.height / 2});
        root->addChild(bar);
    }
    if (stage::FileUtils::shared().exists(kHintFont)) {
        stage::Node* hint = stage::Label::create(kHintFont, kHint, stage::TextAlignment::Center);
        hint->setAnchor({0.5f, 0.5f});
        hint->setPosition({centre.x, centre.y - kHintBelowSignPt});
        root->addChild(hint);
    }
    m_root = stage::RefPtr<stage::Node>(root);
}

PauseOverlay::~PauseOverlay() = default;

void PauseOverlay::draw(stage::Renderer& renderer) const {
    stage::drawTree(renderer, m_root.get());
}

}  // namespace wingbeat
