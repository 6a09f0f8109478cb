// Drawing the scene graph through a Renderer.
#pragma once

namespace stage {

class Node;
class Renderer;

// Draws `root` and its visible descendants. Each node's opacity multiplies down the tree, and
// each node's transform is its parent's times its own. Within a node, children with a negative
// z order draw first (behind it), then the node itself, then the other children, in draw order
// (z ascending, ties in the order added). An invisible node hides its whole subtree.
void drawTree(Renderer& renderer, Node* root);

}  // namespace stage
