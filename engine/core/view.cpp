/*
 * Keeps the frame and design sizes and derives the per-axis stretch from them on each call.
 */
#include "engine/core/view.h"

namespace stage {

View* View::create(std::string name, Size frameSize) {
    return autoreleased(new View(std::move(name), frameSize));
}

void View::setDesignResolution(Size points, FitPolicy policy) {
    m_designSize = points;
    m_policy = policy;
}

float View::scaleX() const {
    return m_designSize.width > 0 ? m_frameSize.width / m_designSize.width : 1;
}

float View::scaleY() const {
    return m_designSize.height > 0 ? m_frameSize.height / m_designSize.height : 1;
}

// With a 1280×2272 frame on 640×1136 points, pixel (320, 568) becomes (160, 1136 - 284) = (160,
// 852).
Vec2 View::frameToDesign(Vec2 pixel) const {
    return {pixel.x / scaleX(), m_designSize.height - pixel.y / scaleY()};
}

}  // namespace stage
