/*
 * Queues touches and delivers them to listeners attached to scene nodes. Each input phase first
 * lets go of nodes that only the listeners still hold, then dispatches the queued touches in
 * order. A Began touch is offered from the front of the picture to the back; a listener that
 * returns true claims the finger, and its later phases go to the claimers. Detaching clears a flag
 * at once, while the lists are pruned only when no dispatch is running, so handlers can detach
 * listeners during a walk.
 */
#include "engine/input/touch_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/layer.h"

namespace stage {
namespace {

// Collects the visible, running subtree in the order drawTree paints it: the children with a
// negative z order (behind their parent), the node, then its other children.
void collectDrawOrder(Node* node, std::vector<Node*>& out) {
    // A hidden or stopped node cuts off its whole subtree, so its children are not visited even if
    // they are visible themselves.
    if (!node->isVisible() || !node->isRunning())
        return;
    const std::vector<Node*>& children = node->children();
    auto child = children.begin();
    // Stopping at the first child that is not negative relies on the children being sorted by
    // ascending z order.
    for (; child != children.end() && (*child)->zOrder() < 0; ++child)
        collectDrawOrder(*child, out);
    out.push_back(node);
    for (; child != children.end(); ++child) collectDrawOrder(*child, out);
}

// Visibility is checked on every ancestor because hiding a parent leaves the child's own flag
// unchanged; the running state is read from the node alone.
bool isShownAndRunning(const Node* node) {
    if (!node->isRunning())
        return false;
    for (const Node* n = node; n; n = n->parent()) {
        if (!n->isVisible())
            return false;
    }
    return true;
}

// Keeps the dispatcher's "a dispatch is running" count right on every way out.
class DispatchScope {
  public:
    explicit DispatchScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~DispatchScope() { --m_depth; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

  private:
    int& m_depth;
};

}  // namespace

TouchDispatcher& TouchDispatcher::shared() {
    // Never destroyed: nodes released during process exit may still detach their listeners.
    static TouchDispatcher* dispatcher = new TouchDispatcher;
    return *dispatcher;
}

void TouchDispatcher::addListener(TouchListener* listener, Node* node) {
    if (!listener || !node) {
        logError("TouchDispatcher::addListener: listener %p, node %p; both are needed",
                 static_cast<void*>(listener), static_cast<void*>(node));
        return;
    }
    if (listener->m_attached) {
        logError(
            "TouchDispatcher::addListener: the listener is already attached to a node; "
            "create one listener per node");
        return;
    }
    listener->m_attached = true;
    // The listener has room for one node, which is why a second attachment is refused above. This
    // reference keeps the node alive until the listener is compacted away or the node is found to
    // be otherwise unowned.
    listener->m_node = node;
    m_listeners.emplace_back(listener);
}

void TouchDispatcher::removeListener(TouchListener* listener) {
    if (!listener || !listener->m_attached)
        return;
    listener->m_attached = false;
    compact();
}

void TouchDispatcher::removeListenersOf(const Node* node) {
    for (const RefPtr<TouchListener>& listener : m_listeners) {
        if (listener->m_node == node)
            listener->m_attached = false;
    }
    // Compacting waits until the loop is over, because it erases from the list being walked.
    compact();
}

// Counts flags instead of taking the list's size, since detached listeners stay in the list until
// the next compaction.
int TouchDispatcher::listenerCount() const {
    return static_cast<int>(
        std::count_if(m_listeners.begin(), m_listeners.end(),
                      [](const RefPtr<TouchListener>& l) { return l->m_attached; }));
}

void TouchDispatcher::queueTouch(const Touch& touch) {
    m_queue.push_back(touch);
}

void TouchDispatcher::deliverQueuedTouches() {
    dropUnownedNodes();
    // Handlers may queue touches of their own; those wait for the next input phase.
    std::vector<Touch> batch = std::move(m_queue);
    m_queue.clear();
    for (const Touch& touch : batch) dispatch(touch);
}

void TouchDispatcher::installInputPhase() {
    Engine::shared().setInputPhase([] { TouchDispatcher::shared().deliverQueuedTouches(); });
}

// The inner block ends the scope before compact() is called; with the depth still raised,
// compact() would return without doing anything.
void TouchDispatcher::dispatch(const Touch& touch) {
    {
        DispatchScope scope(m_dispatchDepth);
        if (touch.phase == TouchPhase::Began) {
            // A finger that begins again without having ended: its old claims are over.
            if (m_claims.count(touch.id))
                forwardToClaimers(Touch{touch.id, TouchPhase::Cancelled, touch.location});
            if (Scene* scene = Engine::shared().runningScene())
                offerBegan(touch, scene);
        } else {
            forwardToClaimers(touch);
        }
    }
    compact();
}

// Returns the attached listeners whose nodes are drawn, front-most first; listeners sharing a node
// keep the order in which they were attached.
std::vector<RefPtr<TouchListener>> TouchDispatcher::listenersByPriority(Scene* scene) {
    std::unordered_map<const Node*, std::vector<TouchListener*>> byNode;
    for (const RefPtr<TouchListener>& listener : m_listeners) {
        if (listener->m_attached)
            byNode[listener->m_node.get()].push_back(listener.get());
    }
    std::vector<RefPtr<TouchListener>> ordered;
    if (byNode.empty())
        return ordered;
    std::vector<Node*> drawOrder;
    collectDrawOrder(scene, drawOrder);
    // Walking backwards turns paint order into touch priority. For children with z orders -1, 0
    // and 2 the paint order is -1, parent, 0, 2, so touches are offered to 2, 0, the parent, then
    // -1.
    for (auto node = drawOrder.rbegin(); node != drawOrder.rend(); ++node) {
        auto found = byNode.find(*node);
        if (found == byNode.end())
            continue;
        for (TouchListener* listener : found->second) ordered.emplace_back(listener);
    }
    return ordered;
}

void TouchDispatcher::offerBegan(const Touch& touch, Scene* scene) {
    // Counted copies: a handler may detach listeners or drop nodes while we walk.
    const std::vector<RefPtr<TouchListener>> candidates = listenersByPriority(scene);
    for (const RefPtr<TouchListener>& listener : candidates) {
        if (!listener->m_attached || !listener->m_enabled || !listener->onBegan)
            continue;
        RefPtr<Node> node = listener->m_node;
        // An earlier handler may have hidden or removed this node.
        if (!isShownAndRunning(node.get()))
            continue;
        if (!listener->onBegan(touch))
            continue;
        // A handler may have detached its own listener and still returned true. It then gets no
        // claim, but the swallow test below still applies to it.
        if (listener->m_attached)
            m_claims[touch.id].push_back(listener);
        if (listener->m_swallows)
            break;
    }
}

// Sends a later phase to the listeners that claimed this finger; a finger nobody claimed is
// ignored.
void TouchDispatcher::forwardToClaimers(const Touch& touch) {
    auto found = m_claims.find(touch.id);
    if (found == m_claims.end())
        return;
    // A copy is walked because handlers may change the claims, for example through reset(). On the
    // last phase the entry is erased before any handler runs, so the finger is already free by
    // then.
    const std::vector<RefPtr<TouchListener>> claimers = found->second;
    const bool last = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
    if (last)
        m_claims.erase(found);
    for (const RefPtr<TouchListener>& listener : claimers) {
        if (!listener->m_attached)
            continue;
        RefPtr<Node> node = listener->m_node;
        // Unlike offerBegan(), this does not test visibility: a node hidden in mid-gesture still
        // gets the moves and the end of a touch it claimed.
        if (!node->isRunning())
            continue;
        switch (touch.phase) {
            case TouchPhase::Began:
                break;
            case TouchPhase::Moved:
                if (listener->onMoved)
                    listener->onMoved(touch);
                break;
            case TouchPhase::Ended:
                if (listener->onEnded)
                    listener->onEnded(touch);
                break;
            case TouchPhase::Cancelled:
                if (listener->onCancelled)
                    listener->onCancelled(touch);
                break;
        }
    }
}

void TouchDispatcher::dropUnownedNodes() {
    // The counts are taken in a pass of their own and stay fixed while flags are cleared. A node
    // with two listeners and a reference count of 2 thus loses both; with a parent holding it the
    // count is 3 and both stay.
    std::unordered_map<const Node*, int> listenersPerNode;
    for (const RefPtr<TouchListener>& listener : m_listeners) {
        if (listener->m_attached)
            ++listenersPerNode[listener->m_node.get()];
    }
    bool dropped = false;
    for (const RefPtr<TouchListener>& listener : m_listeners) {
        if (!listener->m_attached)
            continue;
        const Node* node = listener->m_node.get();
        // Our listeners' references are the only ones left: the game has let the node go.
        if (node->referenceCount() == listenersPerNode[node]) {
            listener->m_attached = false;
            dropped = true;
        }
    }
    if (dropped)
        compact();
}

// Prunes detached listeners from the claims and the list, then releases their nodes. During a
// dispatch it does nothing; dispatch() calls it again at its end.
void TouchDispatcher::compact() {
    if (m_dispatchDepth > 0)
        return;
    for (auto claim = m_claims.begin(); claim != m_claims.end();) {
        auto& claimers = claim->second;
        claimers.erase(
            std::remove_if(claimers.begin(), claimers.end(),
                           [](const RefPtr<TouchListener>& l) { return !l->m_attached; }),
            claimers.end());
        claim = claimers.empty() ? m_claims.erase(claim) : std::next(claim);
    }
    // Moving the detached listeners out first: releasing a node may run a destructor that
    // removes more listeners, which must not find the list half-erased.
    std::vector<RefPtr<TouchListener>> detached;
    // The stable partition preserves attachment order among the kept listeners, which decides
    // priority on a shared node.
    auto keep = std::stable_partition(m_listeners.begin(), m_listeners.end(),
                                      [](const RefPtr<TouchListener>& l) { return l->m_attached; });
    std::move(keep, m_listeners.end(), std::back_inserter(detached));
    m_listeners.erase(keep, m_listeners.end());
    for (RefPtr<TouchListener>& listener : detached) {
        RefPtr<Node> node = std::move(listener->m_node);
        listener.reset();
        ++m_dispatchDepth;  // destructors that detach listeners defer to the next compaction
        node.reset();
        --m_dispatchDepth;
    }
}

// Clearing the flags first makes this work inside a handler too: the walk in progress skips the
// remaining listeners, and the list itself is emptied by a later compaction.
void TouchDispatcher::reset() {
    for (const RefPtr<TouchListener>& listener : m_listeners) listener->m_attached = false;
    m_claims.clear();
    m_queue.clear();
    compact();
}

}  // namespace stage
