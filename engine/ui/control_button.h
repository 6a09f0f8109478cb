// ControlButton: a title-less button node — a background per state and handlers per touch event.
//
//   ControlButton* button = ControlButton::create();
//   button->setBackgroundFrame(ControlState::Normal, "btn_play.png");
//   button->setBackgroundFrame(ControlState::Highlighted, "btn_play_down.png");
//   button->addHandler(ControlEvent::TouchDown | ControlEvent::TouchUpOutside,
//                      [](Object* sender, ControlEvent event) { ... });
//
// Hit area: the content rectangle (0, 0)–(size) in node space. A touch that begins inside an
// enabled, shown button is claimed and swallowed: nothing drawn below hears it. Its later
// phases give the drag and release events, by where the finger is:
//   began inside               TouchDown
//   moved, still inside        DragInside        moved, still outside  DragOutside
//   moved from outside in      DragEnter         moved from inside out DragExit
//   ended inside               TouchUpInside     ended outside         TouchUpOutside
//   cancelled                  TouchCancel
// The button is highlighted while the finger is inside. ValueChanged fires when setSelected
// changes the selected flag. A disabled button claims no touch, and a touch that was going on
// when it was disabled ends without events.
//
// Backgrounds are children drawn centred in the button; the current state's one shows, or the
// normal one when the state has none. Without a size of its own, the button takes the size of
// its normal background.
//
// Lifetime: the touch dispatcher holds every button it may call; a button removed from the scene
// and let go by everyone else is freed at the next input phase.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/core/node.h"
#include "engine/input/touch.h"

namespace stage {

class SpriteFrame;
class TouchListener;

enum class ControlState { Normal, Highlighted, Disabled };

enum class ControlEvent : std::uint32_t {
    TouchDown = 1u << 0,
    DragInside = 1u << 1,
    DragOutside = 1u << 2,
    DragEnter = 1u << 3,
    DragExit = 1u << 4,
    TouchUpInside = 1u << 5,
    TouchUpOutside = 1u << 6,
    TouchCancel = 1u << 7,
    ValueChanged = 1u << 8,
};

// A set of control events, made with |.
using ControlEventMask = std::uint32_t;
constexpr ControlEventMask toMask(ControlEvent event) {
    return static_cast<ControlEventMask>(event);
}
constexpr ControlEventMask operator|(ControlEvent a, ControlEvent b) {
    return toMask(a) | toMask(b);
}
constexpr ControlEventMask operator|(ControlEventMask a, ControlEvent b) {
    return a | toMask(b);
}
inline constexpr ControlEventMask kAllControlEvents = (1u << 9) - 1;

// `sender` is the button; `event` the one event being sent.
using ControlHandler = std::function<void(Object* sender, ControlEvent event)>;

class ControlButton : public Node {
  public:
    // An enabled button with no background and size (0, 0). Autoreleased.
    static ControlButton* create();
    bool init() override;

    // Shows `background` (a sprite, usually) for `state`, replacing the one before; null removes
    // it. The node becomes the button's child.
    void setBackground(ControlState state, Node* background);
    // The sprite-frame cache's frame `frameName` as the background of `state`; false (nothing
    // changed, one log line) when the cache has no such frame.
    bool setBackgroundFrame(ControlState state, const std::string& frameName);
    void setBackgroundFrame(ControlState state, SpriteFrame* frame);
    // The background set for `state`, or null.
    Node* background(ControlState state) const;

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isHighlighted() const { return m_highlighted; }
    // Selection is the button's value: changing it sends ValueChanged.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Disabled, else Highlighted while pressed or selected, else Normal.
    ControlState state() const;

    // Calls `handler` for each event of `events` the button sends, in the order handlers were
    // added. Returns an id for removeHandler.
    int addHandler(ControlEventMask events, ControlHandler handler);
    int addHandler(ControlEvent event, ControlHandler handler) {
        return addHandler(toMask(event), std::move(handler));
    }
    void removeHandler(int id);
    // Removes every handler bound to any of `events` (all of them by default).
    void removeHandlers(ControlEventMask events = kAllControlEvents);
    // Sends each event of `events` to its handlers, in the order of the enumeration.
    void sendEvents(ControlEventMask events);

    // True when `locationInWorld` (design points) falls in the content rectangle.
    bool isInside(Vec2 locationInWorld) const;

    // Public for createNode<ControlButton>(); prefer create().
    ControlButton() = default;

  private:
    struct Handler {
        int id;
        ControlEventMask events;
        ControlHandler call;
        bool removed = false;
    };

    bool onTouchBegan(const Touch& touch);
    void onTouchMoved(const Touch& touch);
    void onTouchEnded(const Touch& touch);
    void onTouchCancelled(const Touch& touch);
    void setHighlighted(bool highlighted);
    void showBackgroundOfState();

    RefPtr<Node> m_backgrounds[3];  // by ControlState; also our children while set
    RefPtr<TouchListener> m_listener;
    std::vector<std::shared_ptr<Handler>> m_handlers;
    int m_nextHandlerId = 1;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_tracking = false;  // a touch we claimed is going on
};

}  // namespace stage
