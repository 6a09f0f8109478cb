/*
 * Makes sprite frames and works out what to draw for them. trimmedRectInNode() places the trimmed
 * picture in a node of the original size. quadFor() starts from that rectangle, mirrors and clips
 * it, turns what is left into fractions of the picture and maps those back to texture pixels. Both
 * only read the layout given at creation.
 */
#include "engine/resources/sprite_frame.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace stage {

SpriteFrame* SpriteFrame::create(Texture* texture, const SpriteFrameLayout& layout,
                                 std::string name) {
    return autoreleased(new SpriteFrame(texture, layout, std::move(name)));
}

SpriteFrame* SpriteFrame::createWhole(Texture* texture, std::string name) {
    if (!texture)
        return nullptr;
    SpriteFrameLayout layout;
    const Size size(static_cast<float>(texture->widthPx()),
                    static_cast<float>(texture->heightPx()));
    layout.rectPx = Rect({0, 0}, size);
    layout.originalSizePx = size;
    return create(texture, layout, std::move(name));
}

Rect SpriteFrame::trimmedRectInNode() const {
    // Centres the trimmed part, then shifts it by the offset. An original of 100 × 80 with a
    // trimmed part of 60 × 40 and offset (5, -10) gives the origin (20 + 5, 20 - 10) = (25, 10).
    const Size original = m_layout.originalSizePx;
    const Size trimmed = m_layout.rectPx.size;
    return Rect((original.width - trimmed.width) / 2 + m_layout.offsetPx.x,
                (original.height - trimmed.height) / 2 + m_layout.offsetPx.y, trimmed.width,
                trimmed.height);
}

TexturedQuad SpriteFrame::quadFor(const Rect& clipInNode, bool mirrorX, bool mirrorY) const {
    TexturedQuad result;
    result.texture = m_texture.get();
    result.rotatedInSheet = m_layout.rotated;
    result.mirrorX = mirrorX;
    result.mirrorY = mirrorY;

    // The trimmed part, reflected about the node's centre when mirrored.
    Rect placed = trimmedRectInNode();
    const Size original = m_layout.originalSizePx;
    if (mirrorX)
        placed.origin.x = original.width - placed.maxX();
    if (mirrorY)
        placed.origin.y = original.height - placed.maxY();

    const float minX = std::max(placed.minX(), clipInNode.minX());
    const float maxX = std::min(placed.maxX(), clipInNode.maxX());
    const float minY = std::max(placed.minY(), clipInNode.minY());
    const float maxY = std::min(placed.maxY(), clipInNode.maxY());
    // Edges that only touch count as empty. A picture without width or height must also leave
    // here, because the fractions below divide by its size.
    if (maxX <= minX || maxY <= minY || placed.size.width <= 0 || placed.size.height <= 0) {
        result.quad = Rect(minX, minY, 0, 0);
        return result;
    }
    result.quad = Rect(minX, minY, maxX - minX, maxY - minY);

    // The shown share of the upright picture, as fractions (x right, y up).
    float px0 = (minX - placed.minX()) / placed.size.width;
    float px1 = (maxX - placed.minX()) / placed.size.width;
    float py0 = (minY - placed.minY()) / placed.size.height;
    float py1 = (maxY - placed.minY()) / placed.size.height;
    // The fractions were measured in the mirrored placement but the texture is not mirrored, so
    // they are counted from the other side: 0 to 0.25 becomes 0.75 to 1.
    if (mirrorX)
        std::tie(px0, px1) = std::make_pair(1 - px1, 1 - px0);
    if (mirrorY)
        std::tie(py0, py1) = std::make_pair(1 - py1, 1 - py0);

    const Rect& r = m_layout.rectPx;
    if (m_layout.rotated) {
        // Stored turned clockwise: the picture's y runs along the texture's x, its x down the
        // texture's y, and the stored width is the upright height.
        result.sourcePx = Rect(r.minX() + py0 * r.size.height, r.minY() + px0 * r.size.width,
                               (py1 - py0) * r.size.height, (px1 - px0) * r.size.width);
    } else {
        // Texture y runs down while the fractions run up, so the top edge is 1 - py1: the upper
        // half, 0.5 to 1, starts at the rectangle's own top.
        result.sourcePx = Rect(r.minX() + px0 * r.size.width, r.minY() + (1 - py1) * r.size.height,
                               (px1 - px0) * r.size.width, (py1 - py0) * r.size.height);
    }
    return result;
}

}  // namespace stage
