/*
 * Picks up the collision node while the scene file loads and measures the body from it on every
 * call, so a resized node changes the next test.
 */
#include "Classes/game/Bird.h"

#include "engine/base/log.h"

Bird* Bird::create() {
    return stage::createNode<Bird>();
}

Bird::~Bird() = default;

bool Bird::assignSceneMember(stage::Object* target, const std::string& memberName,
                             stage::Node* node) {
    if (target == this && memberName == "collision") {
        if (!node)
            STAGE_LOG_ASSERT_LINE();
        m_collision = node;
        return true;
    }
    SpritebuilderBase::assignSceneMember(target, memberName, node);
    // The base's own answer is dropped, so false comes back even for a name the base accepts.
    return false;
}

void Bird::onSceneNodeLoaded(stage::Node* node) {
    SpritebuilderBase::onSceneNodeLoaded(node);
    if (!m_collision)
        stage::logError("Bird: the scene file has no \"collision\" node; the bird has no body");
}

bool Bird::checkCollision(stage::Vec2 point) const {
    const stage::Vec2 centre = position();
    // Doubles keep a point exactly on the edge on the edge.
    const double dx = double{point.x} - centre.x;
    const double dy = double{point.y} - centre.y;
    const double radius = collisionRadius();
    // Comparing squares needs no root. With a node 60 wide the radius is 30, and a point offset by
    // (18, 24) gives 324 + 576 = 900, exactly on the edge, so it hits.
    return dx * dx + dy * dy <= radius * radius;
}

float Bird::collisionRadius() const {
    return m_collision ? m_collision->size().width / 2 : 0.0f;
}

float Bird::bodyHeight() const {
    return m_collision ? m_collision->size().height : 0.0f;
}
