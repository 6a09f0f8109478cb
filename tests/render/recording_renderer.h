// A Renderer that remembers what it was asked to draw, for tests of nodes and tree walks.
#pragma once

#include <vector>

#include "engine/core/renderer.h"

namespace stage::testing {

class RecordingRenderer : public Renderer {
  public:
    struct Fill {
        Affine toCanvas;
        Size size;
        Color4 color;
    };
    struct Quad {
        Affine toCanvas;
        TexturedQuad quad;
        float opacity;
    };

    void fillRect(const Affine& toCanvas, Size size, Color4 color) override {
        fills.push_back({toCanvas, size, color});
        order.push_back(color);
    }
    void drawTexturedQuad(const Affine& toCanvas, const TexturedQuad& quad,
                          float opacity) override {
        quads.push_back({toCanvas, quad, opacity});
    }

    std::vector<Fill> fills;
    std::vector<Quad> quads;
    std::vector<Color4> order;  // fill colours in the order drawn
};

}  // namespace stage::testing
