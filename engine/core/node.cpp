/*
 * Implements the scene tree: ownership of children, enter and exit calls, draw order and cached
 * transforms. A parent holds one reference to each child from insertChild until detachChild or its
 * own destructor gives it up, while m_parent is a plain back pointer. Changes that upset the order
 * or the geometry set a dirty flag, and children() or toParentTransform() does the work when next
 * asked. The timer and action methods pass this node to the engine's shared scheduler and action
 * runner.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/action_runner.h"
#include "engine/core/engine.h"
#include "engine/core/scheduler.h"

namespace stage {
namespace {

// One count serves all parents. A child removed and added again gets a new, larger number, so it
// goes after its siblings of equal z.
std::uint64_t nextArrivalOrder() {
    static std::uint64_t counter = 0;
    return ++counter;
}

}  // namespace

Node::Node() = default;

Node* Node::create() {
    return createNode<Node>();
}

Node::~Node() {
    Engine& engine = Engine::shared();
    engine.scheduler().forget(this);
    // The runner's entries hold a borrowed pointer to this node, so they must go before its memory
    // does.
    engine.actionRunner().forget(this);
    for (Node* child : m_children) {
        // A child retained elsewhere outlives this node, so its back pointer is cleared. This path
        // makes no exit or cleanup calls.
        child->m_parent = nullptr;
        child->release();
    }
}

bool Node::init() {
    return true;
}

void Node::update(float) {}

void Node::draw(Renderer&, const Affine&, float) {}

void Node::onEnterStage() {
    // Set before the walk, so a child added by a call-back below enters through insertChild
    // although the copy lacks it.
    m_running = true;
    // Children may be added or removed by an override below us; walk a retained copy.
    std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        // A child removed meanwhile fails the parent test; one removed and added again has already
        // entered through insertChild, and m_running stops a second entry.
        if (child->m_parent == this && !child->m_running)
            child->onEnterStage();
        child->release();
    }
}

void Node::onExitStage() {
    // The children exit while this node still counts as running; the retained copy keeps each one
    // alive even if a call-back removes it.
    std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        if (child->m_parent == this && child->m_running)
            child->onExitStage();
        child->release();
    }
    m_running = false;
}

void Node::setPosition(Vec2 position) {
    m_position = position;
    markTransformDirty();
}

void Node::setAnchor(Vec2 anchor) {
    m_anchor = anchor;
    markTransformDirty();
}

void Node::setSize(Size size) {
    m_size = size;
    markTransformDirty();
}

void Node::setScale(float scale) {
    m_scaleX = m_scaleY = scale;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    markTransformDirty();
}

void Node::addChild(Node* child, int zOrder) {
    insertChild(child, zOrder);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child)
        return;
    // Set before insertion, which may run onEnterStage, so that call-back already sees the tag.
    // The tag stays even when insertChild refuses the child.
    child->setTag(tag);
    insertChild(child, zOrder);
}

void Node::insertChild(Node* child, int zOrder) {
    if (!child) {
        logError("Node::addChild: the child is null");
        return;
    }
    if (child->m_parent) {
        logError("Node::addChild: the child already has a parent; remove it from there first");
        return;
    }
    if (child == this) {
        logError("Node::addChild: a node cannot be its own child");
        return;
    }
    child->retain();
    child->m_parent = this;
    child->m_zOrder = zOrder;
    child->m_arrivalOrder = nextArrivalOrder();
    // A child added behind its siblings in z keeps the list in draw order: no sort is owed.
    if (!m_children.empty() && m_children.back()->m_zOrder > zOrder)
        m_childrenDirty = true;
    m_children.push_back(child);
    // Entering comes last, so the child's call-back finds its parent set and itself in the list.
    if (m_running)
        child->onEnterStage();
}

void Node::detachChild(Node* child, Cleanup cleanup) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    // Exit and cleanup run while the child is still linked, so its overrides can reach the parent.
    // Without cleanup its actions stay with it and wait until it is active again.
    if (child->m_running)
        child->onExitStage();
    if (cleanup == Cleanup::Yes)
        child->cleanup();
    // The exit call-backs may have changed the list; look again before erasing.
    it = std::find(m_children.begin(), m_children.end(), child);
    // A nested call has already removed the child and released it; a second release would give up
    // a reference this node no longer holds.
    if (it == m_children.end())
        return;
    m_children.erase(it);
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChild(Node* child, Cleanup cleanup) {
    if (!child || child->m_parent != this)
        return;
    detachChild(child, cleanup);
}

void Node::removeFromParent(Cleanup cleanup) {
    if (m_parent)
        m_parent->removeChild(this, cleanup);
}

// Reads the list afresh each round because exit call-backs may change it, so a child they add is
// removed too. Working from the back usually spares erase from shifting other entries.
void Node::removeAllChildren(Cleanup cleanup) {
    while (!m_children.empty()) detachChild(m_children.back(), cleanup);
}

void Node::sortChildren() const {
    if (!m_childrenDirty)
        return;
    // std::sort is not stable, so equal z falls back to arrival: children with z 0, 1, 0 that
    // arrived as 1, 2, 3 end up in the order 1, 3, 2.
    std::sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_zOrder != b->m_zOrder)
            return a->m_zOrder < b->m_zOrder;
        return a->m_arrivalOrder < b->m_arrivalOrder;
    });
    m_childrenDirty = false;
}

// The reference is to the live list, which adding or removing a child changes; walk a copy when
// call-backs may do so.
const std::vector<Node*>& Node::children() const {
    sortChildren();
    return m_children;
}

// Looks at direct children only; when several share the tag, the first in draw order is returned.
Node* Node::childByTag(int tag) const {
    for (Node* child : children()) {
        if (child->m_tag == tag)
            return child;
    }
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    for (Node* child : children()) {
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

// The arrival number is kept, so a node raised to another z and set back returns to its old place
// among its equals.
void Node::setZOrder(int zOrder) {
    m_zOrder = zOrder;
    if (m_parent)
        m_parent->m_childrenDirty = true;
}

const Affine& Node::toParentTransform() const {
    if (m_transformDirty) {
        // The product applies from right to left: pivot to the origin, scale, rotate, then move.
        // The anchor point therefore lands on m_position: with size 100×50 and anchor (0.5, 0.5),
        // local point (50, 25) does.
        const Vec2 pivot(m_anchor.x * m_size.width, m_anchor.y * m_size.height);
        m_toParent = Affine::translation(m_position.x, m_position.y) *
                     Affine::rotationClockwise(m_rotation) * Affine::scaling(m_scaleX, m_scaleY) *
                     Affine::translation(-pivot.x, -pivot.y);
        m_transformDirty = false;
    }
    return m_toParent;
}

// Each ancestor's matrix goes on the left, so the node's own transform applies first. The result
// is not cached and costs one multiplication per ancestor.
Affine Node::toWorldTransform() const {
    Affine result = toParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) result = p->toParentTransform() * result;
    return result;
}

// After a rotation or a negative scale any corner can be an extreme, so all four are mapped: a
// 100×50 node turned by 90 degrees gives a 50×100 box.
Rect Node::boundsInParent() const {
    const Affine& m = toParentTransform();
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({m_size.width, 0}),
                             m.apply({0, m_size.height}), m.apply({m_size.width, m_size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Node::startUpdate() {
    Engine::shared().scheduler().scheduleUpdate(this);
}

void Node::stopUpdate() {
    Engine::shared().scheduler().unscheduleUpdate(this);
}

void Node::schedule(TimerKey key, std::function<void(float)> callback, double intervalSec) {
    Engine::shared().scheduler().schedule(this, std::move(key), std::move(callback), intervalSec,
                                          Scheduler::kRepeatForever);
}

// A delayed call is an interval timer limited to one run, with the delay as its interval.
void Node::scheduleOnce(TimerKey key, std::function<void(float)> callback, double delaySec) {
    Engine::shared().scheduler().schedule(this, std::move(key), std::move(callback), delaySec, 1);
}

void Node::unschedule(const TimerKey& key) {
    Engine::shared().scheduler().unschedule(this, key);
}

bool Node::isScheduled(const TimerKey& key) const {
    return Engine::shared().scheduler().isScheduled(this, key);
}

void Node::unscheduleAll() {
    Engine::shared().scheduler().unscheduleAll(this);
}

// The action begins within this call but is advanced only by the runner's update. A null action is
// logged there and returned unchanged.
Action* Node::runAction(Action* action) {
    Engine::shared().actionRunner().run(this, action);
    return action;
}

void Node::stopAction(Action* action) {
    Engine::shared().actionRunner().stop(this, action);
}

void Node::stopAllActions() {
    Engine::shared().actionRunner().stopAll(this);
}

void Node::stopActionsByTag(int tag) {
    Engine::shared().actionRunner().stopByTag(this, tag);
}

int Node::actionCount() const {
    return Engine::shared().actionRunner().countFor(this);
}

// Sets this node's own flag and leaves the children's alone. Its actions stay listed, and the
// runner passes over them while the node is inactive.
void Node::pause() {
    m_paused = true;
}

void Node::resume() {
    m_paused = false;
}

// Stops actions and timers through the whole subtree without detaching or exiting any node. The
// walk uses the live list, so a cleanup override must not add or remove siblings.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    for (Node* child : children()) child->cleanup();
}

}  // namespace stage
