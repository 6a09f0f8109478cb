/*
 * Keeps the collision node handed over at load and derives the brain's test points from it on
 * request.
 */
#include "Classes/game/Brain.h"

#include "engine/base/log.h"

Brain* Brain::create() {
    return stage::createNode<Brain>();
}

Brain::~Brain() = default;

bool Brain::assignSceneMember(stage::Object* target, const std::string& memberName,
                              stage::Node* node) {
    if (target == this && memberName == "collision") {
        if (!node)
            STAGE_LOG_ASSERT_LINE();
        m_collision = node;
        return true;
    }
    SpritebuilderBase::assignSceneMember(target, memberName, node);
    return false;
}

void Brain::getKeyPositions(std::vector<stage::Vec2>& out) const {
    // Leaves out untouched, and points already in it stay in either case.
    if (!m_collision)
        return;
    // The offsets take this position as the box's centre: at (10, 20) with size 40 by 30, the
    // corners are (-10, 35), (30, 35), (-10, 5) and (30, 5).
    const stage::Vec2 c = m_collision->position();
    const float halfW = m_collision->size().width / 2;
    const float halfH = m_collision->size().height / 2;
    out.push_back(c);
    out.push_back(c + stage::Vec2(-halfW, halfH));
    out.push_back(c + stage::Vec2(halfW, halfH));
    out.push_back(c + stage::Vec2(-halfW, -halfH));
    out.push_back(c + stage::Vec2(halfW, -halfH));
}
