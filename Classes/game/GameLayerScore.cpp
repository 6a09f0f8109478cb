// GameLayer: the score labels and scoring, brain placement, the roll-back to the checkpoint,
// and the best score and medal at game over.
#include <algorithm>
#include <cstdint>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/data/MusicMannager.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/game/Brain.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/Pillar.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/core/actions.h"
#include "engine/core/engine.h"
#include "engine/settings/settings_store.h"
#include "engine/text/label.h"

namespace {

constexpr const char* kScoreFont = "img/font/GreenNum.fnt/GreenNum.fnt";
constexpr int kScoreLabelZ = 80;

// A pattern scores on the tick its centre x lies in this window; at 7 points a tick a centre
// lands in the 6-point window at most once.
constexpr float kScoreWindowLeftX = 125;
constexpr float kScoreWindowRightX = 131;

// The brain bobs this far up and back down, each way over kBrainBobSec.
constexpr float kBrainBobPt = 11;
constexpr double kBrainBobSec = 1.3;

// The roll-back label shows one number per step and pops each from full size to 0.7.
constexpr double kScoreBackStepSec = 0.12;
constexpr double kScoreBackPopSec = 0.08;
constexpr float kScoreBackPopScale = 0.7f;

// Medal tier (1..4) of a run's score: up to 10, 25, 45, and beyond.
int medalTier(int score) {
    if (score <= 10)
        return 1;
    if (score <= 25)
        return 2;
    if (score <= 45)
        return 3;
    return 4;
}

stage::Label* makeScoreLabel(int number) {
    stage::Label* label =
        stage::Label::create(kScoreFont, std::to_string(number), stage::TextAlignment::Left, 0);
    const stage::Size visible = stage::Engine::shared().visibleSize();
    label->setPosition({visible.width / 2, visible.height * 3 / 4});
    label->setVisible(false);
    return label;
}

}  // namespace

void GameLayer::createScoreLabel() {
    m_scoreLabel = makeScoreLabel(m_score);
    addChild(m_scoreLabel, kScoreLabelZ);
}

void GameLayer::createScoreBackLabel() {
    m_scoreBackLabel = makeScoreLabel(m_scoreBackFrom);
    addChild(m_scoreBackLabel, kScoreLabelZ);
}

void GameLayer::updateScoreLabelByThroughPipeline() {
    if (m_gameState != GAME_STATE_PLAYING)
        return;
    for (std::size_t index = 0; index < m_pillars.size(); ++index) {
        Pillar* pillar = m_pillars[index].get();
        const float centreX = pillar->position().x + pillar->size().width / 2;
        if (centreX < kScoreWindowLeftX || centreX > kScoreWindowRightX)
            continue;
        ++m_score;
        if (m_score > 0)
            m_scoreLabel->setVisible(true);
        MusicMannager::getInstance()->playSounds(MusicMannager::kSoundPoint);
        m_scoreLabel->setText(std::to_string(m_score));
    }
}

void GameLayer::createBrain(Pillar* pillar) {
    Brain* brain = readSceneObject<Brain>("BrainLayer", "naozi.ccbi", this, TimelineHandover::None);
    stage::Node* holder = pillar ? pillar->getBrainNode() : nullptr;
    // Without a holder the brain is dropped, and the next pattern with one gets it.
    if (!brain || !holder)
        return;
    brain->setTag(Brain::kBrainTag);
    holder->addChild(brain);
    MyPlayer::getInstance()->newBrainIdCreated();
    stage::Action* up = stage::act::moveBy(kBrainBobSec, {0, kBrainBobPt});
    holder->runAction(stage::act::forever(stage::act::sequence({up, up->reverse()})));
}

void GameLayer::startScoreBack() {
    const TPipelineInfo lastPassed = ResourceManager::getInstance()->findPipelineById(m_score - 1);
    m_scoreBackFrom = m_score;
    m_scoreBackTarget =
        static_cast<int>(std::max<std::int64_t>(std::int64_t{m_score} - lastPassed.backNum, 0));
    m_scoreBackSteps = m_score - m_scoreBackTarget;
    m_score = m_scoreBackTarget;
    m_scoreLabel->setVisible(false);
    m_scoreBackLabel->setVisible(true);
    curLevelId = m_scoreBackTarget;
    removeAllPipelines();
    // With nothing to count the first step already makes the game ready: no timer is left
    // behind and the state stays GAME_STATE_READY.
    if (m_scoreBackSteps == 0) {
        playScoreBackAnime(0);
        return;
    }
    m_gameState = GAME_STATE_SCORE_BACK;
    playScoreBackAnime(0);
    schedule(&GameLayer::playScoreBackAnime, kScoreBackStepSec);
}

void GameLayer::playScoreBackAnime(float) {
    if (m_scoreBackSteps == 0) {
        unschedule(&GameLayer::playScoreBackAnime);
        setGameState(GAME_STATE_READY);
        m_scoreBackLabel->setVisible(false);
        m_scoreLabel->setText(std::to_string(m_score));
        m_scoreLabel->setVisible(true);
        return;
    }
    --m_scoreBackFrom;
    m_scoreBackLabel->setScale(1);
    m_scoreBackLabel->setText(std::to_string(m_scoreBackFrom));
    m_scoreBackLabel->runAction(
        stage::act::scaleTo(kScoreBackPopSec, kScoreBackPopScale, kScoreBackPopScale));
    --m_scoreBackSteps;
}

void GameLayer::updateScoreNMedal() {
    m_recordScore = std::max(readSetting(SettingsKeys::kBestScore), m_score);
    writeSetting(SettingsKeys::kBestScore, m_recordScore);
    stage::SettingsStore::shared().flush();
    PlatformTools::addScore(m_recordScore);
    m_medalName = ResourceManager::getInstance()->m_medalNames[medalTier(m_score) - 1];
}
