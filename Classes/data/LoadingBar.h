// LoadingBar: the loading screen's progress bar. It fills from the left towards each new percent
// over 0.3 s and tells its receiver once, 0.3 s after the last change to 100: a new percent
// stops the animation under way together with its completion check, and a repeated percent is
// ignored.
//
//   LoadingBar* bar = LoadingBar::create();
//   bar->registerFullNoitfy(this, &GameLoading::loadOver);
//   bar->setPercent(25);
//
// Pictures: "img/imgback/loading_1.png" (the frame) and "img/imgback/loading_2.png" (the fill,
// 31 points above the frame's centre). Main thread only.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/node.h"

namespace stage {
class ProgressBar;
class Sprite;
}  // namespace stage

class LoadingBar : public stage::Node {
  public:
    // A member function of the completion receiver.
    using FullCallback = void (stage::Object::*)();

    // A bar at 0 %, autoreleased; null when either picture does not load.
    static LoadingBar* create();
    ~LoadingBar() override;
    bool init() override;

    // Animates the fill to `percent` (0..100) over 0.3 s; the same percent again does nothing.
    void setPercent(int32_t percent);
    int32_t getPercent() const { return m_percent; }
    // Whom to tell when the bar is full, replacing the last; a null target or callback keeps the
    // last. The target is borrowed: it is the screen that owns the bar.
    void registerFullNoitfy(stage::Object* target, FullCallback callback);
    // The same with a member function of the target's own class.
    template <class T>
    void registerFullNoitfy(std::common_type_t<T>* target, void (T::*callback)()) {
        registerFullNoitfy(static_cast<stage::Object*>(target),
                           static_cast<FullCallback>(callback));
    }

    stage::Sprite* m_background = nullptr;     // child
    stage::ProgressBar* m_progress = nullptr;  // child
    int32_t m_percent = 0;
    stage::Object* m_fullTarget = nullptr;  // borrowed, see registerFullNoitfy
    FullCallback m_fullCallback = nullptr;

  private:
    // Tells the receiver when the bar stands at 100.
    void checkFull();
};

// The fill of every progress bar sits this many design points above its frame's centre.
constexpr float kLoadingBarFillRaisePt = 31;

// Builds the two parts every progress bar of the game shares into `bar`: the frame at z 0 and
// the fill, a bar filling from the left, kLoadingBarFillRaisePt higher at z 1. False when a
// picture is missing (whatever was made stays in `bar`).
bool addLoadingBarParts(stage::Node& bar, stage::Sprite*& background,
                        stage::ProgressBar*& progress);
