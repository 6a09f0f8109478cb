/*
 * Builds the full-canvas nodes through createNode, which runs init. Layer::init reads the design
 * size once, so a layer does not follow a later change of view. ColorLayer splits its starting
 * colour into the node's tint and opacity.
 */
#include "engine/core/layer.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/renderer.h"

namespace stage {

Layer* Layer::create() {
    return createNode<Layer>();
}

bool Layer::init() {
    if (!Node::init())
        return false;
    setAnchor({0, 0});
    setSize(Engine::shared().designSize());
    return true;
}

ColorLayer* ColorLayer::create(Color4 color) {
    return createNode<ColorLayer>(color);
}

ColorLayer* ColorLayer::create(Color4 color, Size size) {
    // init has already set the canvas size, so the requested size must be applied afterwards.
    ColorLayer* layer = createNode<ColorLayer>(color);
    if (layer)
        layer->setSize(size);
    return layer;
}

bool ColorLayer::init() {
    if (!Layer::init())
        return false;
    setColor({m_initialColor.r, m_initialColor.g, m_initialColor.b});
    setOpacity(m_initialColor.a);
    return true;
}

void ColorLayer::draw(Renderer& renderer, const Affine& toCanvas, float opacity) {
    const Color3 c = color();
    // Rounded to nearest: 0.5 gives 128, while 0.001 gives 0 and draws nothing.
    const auto alpha = static_cast<std::uint8_t>(std::lround(255.0f * opacity));
    if (alpha == 0)
        return;
    renderer.fillRect(toCanvas, size(), {c.r, c.g, c.b, alpha});
}

Scene* Scene::create() {
    return createNode<Scene>();
}

}  // namespace stage
