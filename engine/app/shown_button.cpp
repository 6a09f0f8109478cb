/*
 * Searches the node tree in draw order for a shown button by name, and gives the centre of the
 * last match in world coordinates.
 */
#include "engine/app/shown_button.h"

#include "engine/core/engine.h"
#include "engine/ui/control_button.h"

namespace stage {

ControlButton* findShownButton(Node* node, const std::string& name) {
    // A hidden or stopped node ends the search for its whole subtree, so children need not check
    // their ancestors.
    if (!node->isVisible() || !node->isRunning())
        return nullptr;
    // The draw order: negative z behind the node, then the node, then the rest; the last match
    // is on top.
    ControlButton* found = nullptr;
    const auto& children = node->children();
    auto child = children.begin();
    // With z orders -1, 0, 2 this loop takes one child and the later loop resumes at the second;
    // both rely on children sorted by z.
    for (; child != children.end() && (*child)->zOrder() < 0; ++child) {
        if (auto* button = findShownButton(*child, name))
            found = button;
    }
    auto* self = dynamic_cast<ControlButton*>(node);
    if (self && self->name() == name)
        found = self;
    for (; child != children.end(); ++child) {
        if (auto* button = findShownButton(*child, name))
            found = button;
    }
    return found;
}

std::optional<Vec2> shownButtonCentre(const std::string& name) {
    Scene* scene = Engine::shared().runningScene();
    ControlButton* button = scene ? findShownButton(scene, name) : nullptr;
    if (!button)
        return std::nullopt;
    return button->toWorld({button->size().width / 2, button->size().height / 2});
}

}  // namespace stage
