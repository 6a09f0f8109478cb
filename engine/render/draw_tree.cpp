/*
 * Walks the tree recursively, handing each visible node its accumulated transform and opacity.
 */
#include "engine/render/draw_tree.h"

#include "engine/core/node.h"
#include "engine/core/renderer.h"

namespace stage {
namespace {

void drawNode(Renderer& renderer, Node* node, const Affine& parentToCanvas, float parentOpacity) {
    if (!node->isVisible())
        return;
    const Affine toCanvas = parentToCanvas * node->toParentTransform();
    // Two nested nodes at 128 give about 0.25 for the inner one.
    const float opacity = parentOpacity * (static_cast<float>(node->opacity()) / 255.0f);
    const std::vector<Node*>& children = node->children();
    std::size_t next = 0;
    // Needs children sorted by z order: with -2, -1, 0, 3 it stops at index 2, and the rest draw
    // after the node.
    for (; next < children.size() && children[next]->zOrder() < 0; ++next) {
        drawNode(renderer, children[next], toCanvas, opacity);
    }
    node->draw(renderer, toCanvas, opacity);
    for (; next < children.size(); ++next) drawNode(renderer, children[next], toCanvas, opacity);
}

}  // namespace

void drawTree(Renderer& renderer, Node* root) {
    if (root)
        drawNode(renderer, root, Affine::identity(), 1.0f);
}

}  // namespace stage
