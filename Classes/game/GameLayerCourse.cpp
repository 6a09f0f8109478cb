// GameLayer: the pillar stream and the scrolling backgrounds.
#include <cstddef>
#include <cstdint>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/game/AnimationBGLayer.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/Pillar.h"

namespace {

constexpr int kPillarZ = 10;

// A pattern at or left of this x leaves the course (it is long past the bird).
constexpr float kPillarRemovalX = -800;

// The timeline name that leaves a pattern to its file's own automatic timeline.
constexpr const char* kAutoPlayTimeline = "AutoPlay";

}  // namespace

void GameLayer::updatePillars(float) {
    ++m_moveNum4Game;
    // A pattern marked for removal does not move in this tick. The list is compacted in place:
    // a tick allocates nothing.
    std::size_t kept = 0;
    for (std::size_t index = 0; index < m_pillars.size(); ++index) {
        stage::RefPtr<Pillar>& pillar = m_pillars[index];
        if (pillar->position().x <= kPillarRemovalX) {
            pillar->removeFromParent();
            continue;
        }
        pillar->setPositionX(pillar->position().x - SCR_RUN_SPED);
        if (kept != index)
            m_pillars[kept] = std::move(pillar);
        ++kept;
    }
    m_pillars.erase(m_pillars.begin() + static_cast<std::ptrdiff_t>(kept), m_pillars.end());

    ResourceManager* resources = ResourceManager::getInstance();
    if (!resources->hasPipeline(curLevelId))
        return;
    TPipelineInfo next = resources->findPipelineById(curLevelId);
    // Whole ticks of scrolling: a distance of 400 is 57 ticks, 399 points.
    const std::uint32_t dueTicks = next.distance / SCR_RUN_SPED;
    if (static_cast<std::int64_t>(m_moveNum4Game) < dueTicks)
        return;
    m_moveNum4Game = 0;
    updateCreatePillars(&next);
    ++curLevelId;
}

void GameLayer::updateCreatePillars(TPipelineInfo* info) {
    if (!info)
        return;
    Pillar* pillar = readSceneObject<Pillar>("BlockLayer", info->ccbName + ".ccbi", this);
    if (!pillar)
        return;
    pillar->m_ccbName = info->ccbName;
    MyPlayer* player = MyPlayer::getInstance();
    if (curLevelId >= player->m_nextBrainId && player->hasNextBrain())
        createBrain(pillar);
    pillar->setPosition(ResourceManager::getInstance()->m_pillarStartX,
                        static_cast<float>(info->posY));
    if (info->actionName != kAutoPlayTimeline)
        pillar->runActionWithName(info->actionName.c_str(), false);
    m_playLayer->addChild(pillar, kPillarZ);
    m_pillars.emplace_back(pillar);
}

// The two copies stand side by side, so each wraps every kWidthPt / SCR_RUN_SPED ticks (373).
void GameLayer::updateGroundRunning(float) {
    if (m_animBg1 && m_animBg1->position().x <= -AnimationBGLayer::kWidthPt)
        m_animBg1->setPositionX(0);
    if (m_animBg2 && m_animBg2->position().x <= 0)
        m_animBg2->setPositionX(AnimationBGLayer::kWidthPt);
    if (m_animBg1)
        m_animBg1->setPositionX(m_animBg1->position().x - SCR_RUN_SPED);
    if (m_animBg2)
        m_animBg2->setPositionX(m_animBg2->position().x - SCR_RUN_SPED);
    if (m_animBg1 && m_ground1)
        m_ground1->setPosition(m_animBg1->position());
    if (m_animBg2 && m_ground2)
        m_ground2->setPosition(m_animBg2->position());
}
