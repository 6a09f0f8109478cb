// View: the window (or offscreen target) the canvas is shown in.
//
// The design resolution is the canvas the game is laid out on (640×1136 points). With the
// exact-fit policy the whole canvas is stretched to the frame on both axes independently: no
// letterbox, no cropping, so the visible size is the design size and the visible origin (0, 0).
#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "engine/base/object.h"

namespace stage {

enum class FitPolicy { ExactFit };

// The canvas laid out until a design resolution is set, in design points (portrait).
inline constexpr Size kDefaultDesignSize{640, 1136};

class View : public Object {
  public:
    // `frameSize` is the size of the window or target in pixels. Autoreleased.
    static View* create(std::string name, Size frameSize);

    const std::string& name() const { return m_name; }
    void setFrameSize(Size pixels) { m_frameSize = pixels; }
    Size frameSize() const { return m_frameSize; }
    void setDesignResolution(Size points, FitPolicy policy);
    Size designSize() const { return m_designSize; }
    FitPolicy fitPolicy() const { return m_policy; }
    Size visibleSize() const { return m_designSize; }
    Vec2 visibleOrigin() const { return {0, 0}; }
    // Pixels per design point on each axis.
    float scaleX() const;
    float scaleY() const;
    // A frame pixel position (origin top-left, y down) as a design point (origin bottom-left).
    Vec2 frameToDesign(Vec2 pixel) const;

  private:
    View(std::string name, Size frameSize) : m_name(std::move(name)), m_frameSize(frameSize) {}

    std::string m_name;
    Size m_frameSize;
    Size m_designSize = kDefaultDesignSize;
    FitPolicy m_policy = FitPolicy::ExactFit;
};

}  // namespace stage
