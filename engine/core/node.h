// Node: an element of the scene graph.
//
// A node has a transform (position, anchor, content size, scale x/y, rotation), a look
// (visible, opacity, colour), an identity (tag, name), a z order among its siblings, and
// children. Children draw in z order, ties in the order they were added.
//
// Transform: a point p of the node's own space lands in its parent at
//     position + rotate(scale(p - anchor × size))
// so the anchor point sits at `position`, and rotation and scale turn around it. Rotation is
// in degrees, clockwise on screen; coordinates are design points, y up.
//
// Ownership: a parent retains its children. A node is "running" while it is part of the
// running scene; only running nodes that are not paused get their updates, timers and actions.
// Removal with clean-up (the default) also stops the node's actions and timers, recursively.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/base/small_blocks.h"

namespace stage {

class Action;
class ActionRunner;
class Renderer;
class Scheduler;
struct NodeActions;
struct NodeTimers;

enum class Cleanup { Yes, No };

// Identifies one timer of a node. Member functions make their own key (timerKey(&T::m)).
using TimerKey = std::string;

template <class T>
TimerKey timerKey(void (T::*method)(float)) {
    char bytes[sizeof method];
    std::memcpy(bytes, &method, sizeof method);
    return TimerKey(bytes, sizeof bytes);
}

// Nodes live in the small blocks: a scene is torn down without the C library merging its
// thousands of freed blocks later, all at once (small_blocks.h).
class Node : public Object, public SmallBlockAllocated {
  public:
    // A plain node: anchor (0, 0), size (0, 0). Returned autoreleased, or null if init fails.
    static Node* create();
    ~Node() override;

    // Second construction step; derived classes extend it. False means "do not use me".
    virtual bool init();
    // The per-tick update, called when enabled with startUpdate(). `dtSec` is the tick length.
    virtual void update(float dtSec);
    // Called when the node becomes / stops being part of the running scene. Overrides must
    // call the base, which forwards to the children.
    virtual void onEnterStage();
    virtual void onExitStage();
    // Draws this node alone (not its children) with the given node-to-canvas transform and the
    // opacity inherited down the tree (0..1). Plain nodes draw nothing.
    virtual void draw(Renderer& renderer, const Affine& toCanvas, float opacity);

    // Transform and look.
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    Vec2 position() const { return m_position; }
    // Normalised: (0, 0) bottom-left, (0.5, 0.5) centre, (1, 1) top-right of the content.
    void setAnchor(Vec2 anchor);
    Vec2 anchor() const { return m_anchor; }
    void setSize(Size size);
    Size size() const { return m_size; }
    void setScale(float scale);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    // Degrees, clockwise on screen.
    void setRotation(float degrees);
    float rotation() const { return m_rotation; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    // 0 transparent .. 255 opaque; multiplies down the tree when drawn.
    void setOpacity(std::uint8_t opacity) { m_opacity = opacity; }
    std::uint8_t opacity() const { return m_opacity; }
    // Tint multiplied into textures and colours (white leaves them unchanged).
    virtual void setColor(Color3 color) { m_color = color; }
    Color3 color() const { return m_color; }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& name() const { return m_name; }

    // The tree.
    void addChild(Node* child, int zOrder = 0);
    void addChild(Node* child, int zOrder, int tag);
    void removeChild(Node* child, Cleanup cleanup = Cleanup::Yes);
    void removeFromParent(Cleanup cleanup = Cleanup::Yes);
    void removeAllChildren(Cleanup cleanup = Cleanup::Yes);
    // Children in draw order: z ascending, ties in the order they were added.
    const std::vector<Node*>& children() const;
    Node* parent() const { return m_parent; }
    Node* childByTag(int tag) const;
    Node* childByName(const std::string& name) const;
    void setZOrder(int zOrder);
    int zOrder() const { return m_zOrder; }
    bool isRunning() const { return m_running; }

    // Transforms.
    const Affine& toParentTransform() const;
    Affine toWorldTransform() const;
    Affine fromWorldTransform() const { return toWorldTransform().inverse(); }
    Vec2 toWorld(Vec2 local) const { return toWorldTransform().apply(local); }
    Vec2 toLocal(Vec2 world) const { return fromWorldTransform().apply(world); }
    // The content rectangle mapped into the parent's space (axis-aligned bounds).
    Rect boundsInParent() const;

    // Updates and timers (seconds). An interval of 0 means every tick.
    void startUpdate();
    void stopUpdate();
    void schedule(TimerKey key, std::function<void(float)> callback, double intervalSec);
    void scheduleOnce(TimerKey key, std::function<void(float)> callback, double delaySec);
    template <class T>
    void schedule(void (T::*method)(float), double intervalSec) {
        T* self = static_cast<T*>(this);
        schedule(
            timerKey(method), [self, method](float dt) { (self->*method)(dt); }, intervalSec);
    }
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unschedule(timerKey(method));
    }
    void unschedule(const TimerKey& key);
    bool isScheduled(const TimerKey& key) const;
    void unscheduleAll();

    // Actions.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionsByTag(int tag);
    int actionCount() const;

    // Freezes (or thaws) this node's updates, timers and actions; children are not affected.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // Running and not paused: the scheduler and the action runner only serve active nodes.
    bool isActive() const { return m_running && !m_paused; }

    // Stops this node's actions and timers and those of every descendant.
    void cleanup();

    // Public so that createNode<T>() can build any node; prefer the create() functions.
    Node();

  private:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, Cleanup cleanup);
    void sortChildren() const;
    void markTransformDirty() { m_transformDirty = true; }

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_size;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_rotation = 0;
    bool m_visible = true;
    std::uint8_t m_opacity = 255;
    Color3 m_color = colors::kWhite;
    int m_tag = -1;
    std::string m_name;

    int m_zOrder = 0;
    std::uint64_t m_arrivalOrder = 0;       // ties in z are drawn in arrival order
    Node* m_parent = nullptr;               // borrowed: the parent owns us, not the other way round
    mutable std::vector<Node*> m_children;  // each retained
    mutable bool m_childrenDirty = false;

    bool m_running = false;
    bool m_paused = false;

    mutable Affine m_toParent;
    mutable bool m_transformDirty = true;

    // The scheduler's and the action runner's entries of this node, owned by them and null while
    // there are none: they find a node's entries without a search, whatever the scene's size.
    friend class Scheduler;
    friend class ActionRunner;
    mutable NodeTimers* m_timerEntries = nullptr;
    mutable NodeActions* m_actionEntries = nullptr;
};

// Makes a T with `new`, runs init() and returns it autoreleased, or null when init fails.
// The common body of every `create()`.
template <class T, class... Args>
T* createNode(Args&&... args) {
    T* node = new T(std::forward<Args>(args)...);
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    return autoreleased(node);
}

}  // namespace stage
