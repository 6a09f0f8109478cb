/*
 * Fits the canvas into a window once, then converts points either way from the stored canvas and
 * area. Each axis uses its own ratio, because rounding can make the two differ slightly, and y is
 * flipped in both directions.
 */
#include "hosts/desktop/letterbox.h"

#include <algorithm>
#include <cmath>

namespace wingbeat {

Letterbox Letterbox::fit(stage::Size canvas, stage::Size window) {
    if (canvas.width <= 0 || canvas.height <= 0 || window.width <= 0 || window.height <= 0)
        return Letterbox(canvas, stage::Rect{0, 0, 0, 0});
    // The tighter axis decides: 640×1136 in a 1280×720 window gives min(2, 0.634), so the area is
    // 406×720 at x 437.
    const float scale = std::min(window.width / canvas.width, window.height / canvas.height);
    // Whole units, never wider or taller than the window.
    const float width = std::min(window.width, std::round(canvas.width * scale));
    const float height = std::min(window.height, std::round(canvas.height * scale));
    // With an odd number of units left over, the extra one goes to the right or the bottom.
    const float x = std::floor((window.width - width) / 2);
    const float y = std::floor((window.height - height) / 2);
    return Letterbox(canvas, stage::Rect{x, y, width, height});
}

stage::Vec2 Letterbox::toDesign(stage::Vec2 windowPoint) const {
    if (m_area.size.width <= 0 || m_area.size.height <= 0)
        return {0, 0};
    const float x = (windowPoint.x - m_area.origin.x) * m_canvas.width / m_area.size.width;
    const float yDown = (windowPoint.y - m_area.origin.y) * m_canvas.height / m_area.size.height;
    return {x, m_canvas.height - yDown};
}

stage::Vec2 Letterbox::toWindow(stage::Vec2 designPoint) const {
    if (m_canvas.width <= 0 || m_canvas.height <= 0)
        return m_area.origin;
    return {
        m_area.origin.x + designPoint.x * m_area.size.width / m_canvas.width,
        m_area.origin.y + (m_canvas.height - designPoint.y) * m_area.size.height / m_canvas.height};
}

bool Letterbox::contains(stage::Vec2 windowPoint) const {
    // The far edges are outside: an area at x 437, 406 wide, holds 437 but not 843.
    return windowPoint.x >= m_area.origin.x && windowPoint.y >= m_area.origin.y &&
           windowPoint.x < m_area.origin.x + m_area.size.width &&
           windowPoint.y < m_area.origin.y + m_area.size.height;
}

}  // namespace wingbeat
