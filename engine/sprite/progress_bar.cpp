/*
 * Draws a rectangular part of a sprite that the bar holds without making it a child. The setters
 * only store clamped values; each draw works out the visible rectangle from them and asks the
 * sprite's current frame for a matching quad. The sprite's own draw is not called, so its
 * visibility, flips, tint and opacity are applied here.
 */
#include "engine/sprite/progress_bar.h"

#include <algorithm>

#include "engine/core/renderer.h"

namespace stage {
namespace {

// Adding 127 rounds to the nearest value: 90 and 90 give 8227 / 255 = 32, where plain division
// would give 31. A factor of 255 leaves the other unchanged.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

}  // namespace

ProgressBar* ProgressBar::create(Sprite* sprite) {
    if (!sprite)
        return nullptr;
    return createNode<ProgressBar>(sprite);
}

bool ProgressBar::init() {
    if (!Node::init())
        return false;
    setAnchor({0.5f, 0.5f});
    if (m_sprite)
        setSize(m_sprite->size());
    return true;
}

void ProgressBar::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    setSize(sprite ? sprite->size() : Size());
}

void ProgressBar::setPercent(float percent) {
    m_percent = std::clamp(percent, 0.0f, 100.0f);
}

void ProgressBar::setMidpoint(Vec2 midpoint) {
    m_midpoint = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

void ProgressBar::setBarChangeRate(Vec2 rate) {
    m_rate = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

Rect ProgressBar::shownRect() const {
    const float fraction = m_percent / 100.0f;
    // The shown share per axis; the midpoint keeps its relative place inside it.
    const Vec2 share(1 - m_rate.x + m_rate.x * fraction, 1 - m_rate.y + m_rate.y * fraction);
    // The hidden share is split around the midpoint: midpoint x 1, rate x 1 and 25 % on a width of
    // 200 give share 0.25 and minimum 0.75, so x runs from 150 to 200.
    const Vec2 minimum(m_midpoint.x * (1 - share.x), m_midpoint.y * (1 - share.y));
    const Size content = size();
    return Rect(minimum.x * content.width, minimum.y * content.height, share.x * content.width,
                share.y * content.height);
}

void ProgressBar::draw(Renderer& renderer, const Affine& toCanvas, float opacity) {
    if (!m_sprite || !m_sprite->isVisible())
        return;
    SpriteFrame* frame = m_sprite->frame();
    if (!frame || !frame->texture())
        return;
    const Rect shown = shownRect();
    // At 0 % an axis with rate 1 has no extent, so nothing is submitted.
    if (shown.size.width <= 0 || shown.size.height <= 0)
        return;
    TexturedQuad quad = frame->quadFor(shown, m_sprite->flipX(), m_sprite->flipY());
    const Color3 spriteTint = m_sprite->color();
    const Color3 barTint = color();
    quad.tint = {multiply(spriteTint.r, barTint.r), multiply(spriteTint.g, barTint.g),
                 multiply(spriteTint.b, barTint.b)};
    renderer.drawTexturedQuad(toCanvas, quad,
                              opacity * (static_cast<float>(m_sprite->opacity()) / 255.0f));
}

}  // namespace stage
