// Letterbox: where the canvas sits in a window of any shape. The game area is the largest
// rectangle of the canvas's shape that fits the window, centred; the bands beside it (left and
// right in a wide window, above and below in a tall one) belong to the host.
//
// Window positions are origin top-left, y down, in whatever unit `windowSize` was given
// (pixels for drawing, SDL's window points for the mouse); design points are origin
// bottom-left, y up. The same letterbox maps both ways, so a tap lands where it is drawn.
#pragma once

#include "engine/base/geometry.h"

namespace wingbeat {

class Letterbox {
  public:
    // The game area for `canvas` (design points) in `window`. Its sides are whole units and its
    // shape is the canvas's to within one unit; an empty window gives an empty area.
    static Letterbox fit(stage::Size canvas, stage::Size window);

    // The game area in the window.
    const stage::Rect& area() const { return m_area; }
    // Window units per design point, the same on both axes up to the rounding of the area.
    float scale() const { return m_canvas.width > 0 ? m_area.size.width / m_canvas.width : 0; }

    stage::Vec2 toDesign(stage::Vec2 windowPoint) const;
    stage::Vec2 toWindow(stage::Vec2 designPoint) const;
    // True when `windowPoint` lies in the game area.
    bool contains(stage::Vec2 windowPoint) const;

  private:
    Letterbox(stage::Size canvas, stage::Rect area) : m_canvas(canvas), m_area(area) {}

    stage::Size m_canvas;
    stage::Rect m_area;
};

}  // namespace wingbeat
