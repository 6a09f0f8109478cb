/*
 * Builds sprites from a named frame, an image file or a given frame, and draws each as one
 * textured quad. The factories that have a frame hand it to the constructor, so init can take its
 * size; later changes go through setFrame, which keeps the frame and the content size in step.
 */
#include "engine/sprite/sprite.h"

#include "engine/base/log.h"
#include "engine/core/renderer.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/resources/texture_cache.h"

namespace stage {

Sprite* Sprite::create() {
    return createNode<Sprite>();
}

Sprite* Sprite::fromFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::shared().frame(frameName);
    if (!frame) {
        logError("sprite: no sprite frame called %s", frameName.c_str());
        return nullptr;
    }
    return createNode<Sprite>(frame);
}

Sprite* Sprite::fromImage(const std::string& imageName) {
    Texture* texture = TextureCache::shared().load(imageName);
    if (!texture)
        return nullptr;  // the cache has said why
    // The whole texture is wrapped in a frame, so sprites made from images and from cached frames
    // share one drawing path.
    return createNode<Sprite>(SpriteFrame::createWhole(texture, imageName));
}

Sprite* Sprite::fromFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    return createNode<Sprite>(frame);
}

bool Sprite::init() {
    if (!Node::init())
        return false;
    setAnchor({0.5f, 0.5f});
    if (m_frame)
        setSize(m_frame->originalSizePx());
    return true;
}

void Sprite::setFrame(SpriteFrame* frame) {
    m_frame = frame;
    setSize(frame ? frame->originalSizePx() : Size());
}

bool Sprite::setFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::shared().frame(frameName);
    if (!frame) {
        logError("sprite %s: no sprite frame called %s", name().c_str(), frameName.c_str());
        return false;
    }
    setFrame(frame);
    return true;
}

void Sprite::draw(Renderer& renderer, const Affine& toCanvas, float opacity) {
    if (!m_frame || !m_frame->texture())
        return;
    // The rectangle spans the full untrimmed picture; ProgressBar passes a smaller one to the same
    // quadFor to show only a part.
    TexturedQuad quad = m_frame->quadFor(Rect({0, 0}, m_frame->originalSizePx()), m_flipX, m_flipY);
    quad.tint = color();
    renderer.drawTexturedQuad(toCanvas, quad, opacity);
}

}  // namespace stage
