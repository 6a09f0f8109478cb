// ProgressShowBar: a progress bar with its percent written above it ("41%"), as the story pages
// show how much of the story is open. It jumps to a new percent (0.01 s) and tells no one.
//
// The same pictures as LoadingBar, and the font "img/font/whiteword.fnt/whiteword.fnt" for the
// label, 31 points above the bar's centre. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

namespace stage {
class Label;
class ProgressBar;
class Sprite;
}  // namespace stage

class ProgressShowBar : public stage::Node {
  public:
    // A bar at 0 % showing "0%", autoreleased; null when either picture does not load.
    static ProgressShowBar* create();
    ~ProgressShowBar() override;
    bool init() override;

    // Shows `percent` (0..100) on the bar and the label; the same percent again does nothing.
    void setPercent(int32_t percent);
    int32_t getPercent() const { return m_percent; }

    stage::Sprite* m_background = nullptr;     // child
    stage::ProgressBar* m_progress = nullptr;  // child
    int32_t m_percent = 0;
    stage::Label* m_label = nullptr;  // child
};
