/*
 * Follows one touch at a time over the node's rectangle, turns it into control events and shows
 * the background that fits the state. The listener set up in init() feeds the onTouch methods,
 * which update m_tracking and m_highlighted, refresh the background and only then call sendEvents,
 * so handlers see the new state. state() is derived from the flags, so showBackgroundOfState() has
 * to run after they change.
 */
#include "engine/ui/control_button.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/input/touch_listener.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/sprite/sprite.h"

namespace stage {
namespace {

// The enumerator's value is the index into m_backgrounds, so states and slots must stay in step.
int indexOf(ControlState state) {
    return static_cast<int>(state);
}

// sendEvents walks this list: a mask of several events is delivered in this order, and an event
// left out would reach no handler.
constexpr ControlEvent kEventsInOrder[] = {
    ControlEvent::TouchDown,      ControlEvent::DragInside,  ControlEvent::DragOutside,
    ControlEvent::DragEnter,      ControlEvent::DragExit,    ControlEvent::TouchUpInside,
    ControlEvent::TouchUpOutside, ControlEvent::TouchCancel, ControlEvent::ValueChanged,
};

}  // namespace

ControlButton* ControlButton::create() {
    return createNode<ControlButton>();
}

bool ControlButton::init() {
    if (!Node::init())
        return false;
    m_listener = TouchListener::create();
    m_listener->setSwallowsTouches(true);
    // The listener lives no longer than the dispatcher keeps us, so `this` stays valid in it.
    m_listener->onBegan = [this](const Touch& touch) { return onTouchBegan(touch); };
    m_listener->onMoved = [this](const Touch& touch) { onTouchMoved(touch); };
    m_listener->onEnded = [this](const Touch& touch) { onTouchEnded(touch); };
    m_listener->onCancelled = [this](const Touch& touch) { onTouchCancelled(touch); };
    TouchDispatcher::shared().addListener(m_listener.get(), this);
    return true;
}

void ControlButton::setBackground(ControlState state, Node* background) {
    RefPtr<Node>& slot = m_backgrounds[indexOf(state)];
    if (slot == background)
        return;
    if (slot)
        removeChild(slot.get());
    // The slot takes its reference before the node leaves its old parent, which might hold the
    // only other one.
    slot = background;
    if (!background) {
        showBackgroundOfState();
        return;
    }
    if (background->parent())
        background->removeFromParent();
    background->setAnchor({0.5f, 0.5f});
    addChild(background);
    // Only a button that has no size yet takes one, scaled: an 80 by 40 background at scale 0.5
    // gives 40 by 20. This comes before showBackgroundOfState(), which centres on the size.
    if (state == ControlState::Normal && size() == Size()) {
        setSize({background->size().width * background->scaleX(),
                 background->size().height * background->scaleY()});
    }
    showBackgroundOfState();
}

bool ControlButton::setBackgroundFrame(ControlState state, const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::shared().frame(frameName);
    // A missing frame leaves the state's present background in place.
    if (!frame) {
        logError(
            "ControlButton::setBackgroundFrame: no sprite frame \"%s\" in the cache (button "
            "\"%s\")",
            frameName.c_str(), name().c_str());
        return false;
    }
    setBackgroundFrame(state, frame);
    return true;
}

void ControlButton::setBackgroundFrame(ControlState state, SpriteFrame* frame) {
    setBackground(state, frame ? Sprite::fromFrame(frame) : nullptr);
}

Node* ControlButton::background(ControlState state) const {
    return m_backgrounds[indexOf(state)].get();
}

void ControlButton::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        // Drops the touch under way without sending an event; its later moves and its end return
        // at their m_tracking tests.
        m_tracking = false;
        m_highlighted = false;
    }
    showBackgroundOfState();
}

void ControlButton::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    showBackgroundOfState();
    // Sent last, so handlers read the new value. A handler that sets the same value again stops at
    // the test above and starts no further round.
    sendEvents(toMask(ControlEvent::ValueChanged));
}

ControlState ControlButton::state() const {
    // Disabled outranks the rest, and a selected button shows as highlighted even with no touch on
    // it.
    if (!m_enabled)
        return ControlState::Disabled;
    if (m_highlighted || m_selected)
        return ControlState::Highlighted;
    return ControlState::Normal;
}

int ControlButton::addHandler(ControlEventMask events, ControlHandler handler) {
    const int id = m_nextHandlerId++;
    m_handlers.push_back(std::make_shared<Handler>(Handler{id, events, std::move(handler)}));
    return id;
}

void ControlButton::removeHandler(int id) {
    for (auto& handler : m_handlers) {
        // A round already running holds its own list of these shared objects, so erasing alone
        // would not stop it; the flag does.
        if (handler->id == id)
            handler->removed = true;
    }
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(),
                                    [](const auto& h) { return h->removed; }),
                     m_handlers.end());
}

void ControlButton::removeHandlers(ControlEventMask events) {
    for (auto& handler : m_handlers) {
        // One event in common removes the handler whole, including for its other events.
        if (handler->events & events)
            handler->removed = true;
    }
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(),
                                    [](const auto& h) { return h->removed; }),
                     m_handlers.end());
}

void ControlButton::sendEvents(ControlEventMask events) {
    // A handler may remove this button, or change the handlers: keep both for the round.
    RefPtr<ControlButton> self(this);
    // The copy shares the handler objects: one added during the round waits for a later one, and
    // one removed stays alive but is skipped.
    const auto handlers = m_handlers;
    for (ControlEvent event : kEventsInOrder) {
        if (!(events & toMask(event)))
            continue;
        for (const auto& handler : handlers) {
            if (!handler->removed && (handler->events & toMask(event)))
                handler->call(this, event);
        }
    }
}

bool ControlButton::isInside(Vec2 locationInWorld) const {
    return Rect({0, 0}, size()).contains(toLocal(locationInWorld));
}

bool ControlButton::onTouchBegan(const Touch& touch) {
    if (!m_enabled || m_tracking || !isInside(touch.location))
        return false;
    m_tracking = true;
    setHighlighted(true);
    sendEvents(toMask(ControlEvent::TouchDown));
    return true;
}

void ControlButton::onTouchMoved(const Touch& touch) {
    if (!m_tracking)
        return;
    // m_highlighted still tells whether the touch was inside before this move. Comparing the two
    // picks the event: out to in is DragEnter, in to in DragInside, in to out DragExit, out to out
    // DragOutside.
    const bool inside = isInside(touch.location);
    if (inside && !m_highlighted) {
        setHighlighted(true);
        sendEvents(toMask(ControlEvent::DragEnter));
    } else if (inside) {
        sendEvents(toMask(ControlEvent::DragInside));
    } else if (m_highlighted) {
        setHighlighted(false);
        sendEvents(toMask(ControlEvent::DragExit));
    } else {
        sendEvents(toMask(ControlEvent::DragOutside));
    }
}

void ControlButton::onTouchEnded(const Touch& touch) {
    if (!m_tracking)
        return;
    // Cleared before the event goes out, so a handler finds no touch tracked. The release point,
    // not the last move, decides between inside and outside.
    m_tracking = false;
    setHighlighted(false);
    sendEvents(toMask(isInside(touch.location) ? ControlEvent::TouchUpInside
                                               : ControlEvent::TouchUpOutside));
}

void ControlButton::onTouchCancelled(const Touch&) {
    if (!m_tracking)
        return;
    m_tracking = false;
    setHighlighted(false);
    sendEvents(toMask(ControlEvent::TouchCancel));
}

void ControlButton::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    showBackgroundOfState();
}

void ControlButton::showBackgroundOfState() {
    // A state without a background of its own falls back to the Normal one. With neither set,
    // `shown` is null and the other backgrounds are hidden.
    Node* shown = m_backgrounds[indexOf(state())].get();
    if (!shown)
        shown = m_backgrounds[indexOf(ControlState::Normal)].get();
    const Vec2 centre(size().width / 2, size().height / 2);
    for (const RefPtr<Node>& background : m_backgrounds) {
        if (!background)
            continue;
        background->setVisible(background == shown);
        // setBackground put the anchor in the middle, so this position centres the background
        // whatever its size.
        background->setPosition(centre);
    }
}

}  // namespace stage
