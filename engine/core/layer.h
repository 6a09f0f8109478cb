// Layer, ColorLayer and Scene: the nodes that hold a screen.
//
// A layer covers the design canvas: its size is the canvas size and its anchor (0, 0), so its
// position is its lower-left corner. A colour layer also fills that rectangle with a colour.
// A scene is the root of what the engine runs; it is a layer with no parent.
#pragma once

#include "engine/base/color.h"
#include "engine/core/node.h"

namespace stage {

class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;
};

class ColorLayer : public Layer {
  public:
    // Fills its rectangle with `color`; the opacity is taken from color.a.
    static ColorLayer* create(Color4 color);
    static ColorLayer* create(Color4 color, Size size);
    void draw(Renderer& renderer, const Affine& toCanvas, float opacity) override;

    ColorLayer() = default;
    explicit ColorLayer(Color4 color) : m_initialColor(color) {}
    bool init() override;

  private:
    Color4 m_initialColor{0, 0, 0, 0};
};

class Scene : public Layer {
  public:
    static Scene* create();
};

}  // namespace stage
