// TouchListener: one node's interest in single touches.
//
// The began handler decides whether the listener claims a touch (true). Only a claimer hears
// that touch's moved, ended and cancelled phases. A swallowing listener that claims a touch
// keeps it from every listener below it (see TouchDispatcher for "below").
//
//   auto* listener = TouchListener::create();
//   listener->setSwallowsTouches(true);
//   listener->onBegan = [](const Touch&) { return true; };   // a modal shade: takes every touch
//   TouchDispatcher::shared().addListener(listener, shadeNode);
//
// Main thread only.
#pragma once

#include <functional>

#include "engine/base/object.h"
#include "engine/base/ref_ptr.h"
#include "engine/input/touch.h"

namespace stage {

class Node;

class TouchListener : public Object {
  public:
    // A listener that claims nothing until onBegan is set. Autoreleased.
    static TouchListener* create();

    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;

    // Whether a claimed touch stops here. Default: false.
    void setSwallowsTouches(bool swallows) { m_swallows = swallows; }
    bool swallowsTouches() const { return m_swallows; }
    // A disabled listener is not offered new touches; touches it already claimed go on.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // The node it is attached to, or null once removed.
    Node* node() const { return m_node.get(); }
    bool isAttached() const { return m_attached; }

  private:
    friend class TouchDispatcher;
    TouchListener() = default;

    bool m_swallows = false;
    bool m_enabled = true;
    bool m_attached = false;
    // Counted: a node cannot be destroyed while the dispatcher may still call into it. The
    // dispatcher lets go once nothing but its listeners holds the node (it left the game).
    RefPtr<Node> m_node;
};

}  // namespace stage
