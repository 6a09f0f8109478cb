// GameLayer: the gameplay scene's root — the HUD, the two scrolling backgrounds, the play
// layer with the pillar patterns and the bird, the score labels, the hit flash and the dialogs
// it opens — and the run's state machine, tick loop and tap input.
//
//   GameLayer::startGame();   // a fresh gameplay scene replaces the running one
//
// Everything is counted in ticks (1/60 s) and design points; the time arguments the scheduler
// passes are ignored. Within a tick `update` runs first (flight, invincibility, collisions,
// scoring, in that order), then the course timers `updateGroundRunning` and `updatePillars`, so
// the tests of a tick see the patterns where the previous tick left them.
//
//   state       update  background  pillars  taps  collisions   scoring
//   INIT        no      yes         no       no    no           no
//   SCORE_BACK  no      no          no       no    no           no
//   READY       yes     yes         yes      no    no           no
//   PLAYING     yes     yes         yes      yes   yes          yes
//   FALLING     yes     no          no       no    ground only  no
//
// The layer observes "BUY_ITEM_SUCCESS" for its whole life (the purchase is credited before it
// is posted, whatever scene shows) and is reachable as Global's
// m_gameLayer from the HUD, the dialogs and the command strings. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Classes/data/TPipelineInfo.h"
#include "Classes/game/BirdFlight.h"
#include "Classes/game/GameState.h"
#include "engine/base/geometry.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/layer.h"
#include "engine/ui/control_button.h"

namespace stage {
class Label;
}
class AnimationBGLayer;
class Bird;
class GameEndLayer;
class GameStory;
class GameView;
class GamingPurchaseLayer;
class NewGameAlert;
class Pillar;

// The scroll step of the course and the backgrounds, design points per tick.
constexpr int SCR_RUN_SPED = 7;

class GameLayer : public stage::Layer {
  public:
    // ---- Life ----

    // A built layer (init() ran), autoreleased; null when init() fails.
    static GameLayer* create();
    // A plain scene holding a new layer as its only child.
    static stage::Scene* createScene();
    // createScene() replaces the running scene (at the end of the tick).
    static void startGame();

    GameLayer();
    ~GameLayer() override;
    // Builds the HUD, backgrounds, labels, bird and flash; state GAME_STATE_INIT.
    bool init() override;
    // One tick: updateBirdActions, updateInvincibleCounter, collisionDetection,
    // updateScoreLabelByThroughPipeline.
    void update(float dtSec) override;

    // ---- States ----

    // Runs the entry actions of `state`, then records it (a score-back that has nothing to
    // count records GAME_STATE_READY instead).
    void setGameState(GameState state);
    // The next attempt after a game over: a continue goes on where the run ended, otherwise
    // the score rolls back to the checkpoint; the bird is invincible for 120 playing ticks.
    void restartGame();
    // The bird back to its start point, rotation 0 and "RedBirdFly"; the flap and ready counters
    // to their start values.
    void resetGamePreps();
    // Removes every pillar pattern; the next one is due as if none had been made.
    void removeAllPipelines();
    // True while taps are dropped (the ceiling rule).
    bool isTouchForbid();
    // The HUD's full-screen button: touch down asks for a flap (only while playing, with the
    // wing sound); touch up outside takes the request back.
    void onGameLayerTouchBegan(stage::Object* sender, stage::ControlEvent event);
    void onGameLayerTouchedOut(stage::Object* sender, stage::ControlEvent event);

    // ---- Bird and flight ----

    // Reads "Bird.ccbi" into m_bird, at `position` (design points) in the play layer, hidden.
    void createBird(stage::Vec2 position);
    // The bird's tick: ready countdown, ceiling rule, flap, one step along the flight curve.
    void updateBirdActions();
    // True when the bird is at or below the ground line: its body height minus 50.
    bool isBirdDownBottom();
    // The bird's flight: its flap request, the ticks since its flap, the ceiling rule.
    const BirdFlight& flight() const { return m_flight; }
    // Puts the bird on another point of its flight (tests, benchmarks and tools that place it).
    void setFlight(const BirdFlight& flight) { m_flight = flight; }
    // Invincibility for 15 blinks of 8 playing ticks.
    void activeInvincible();
    bool isInvincible();
    // One playing tick of the invincibility blinking.
    void updateInvincibleCounter();

    // ---- Course ----

    // The background timer: both copies move 7 points left, wrapping every background width.
    void updateGroundRunning(float dtSec);
    // The pattern timer: moves the patterns, removes those at x -800 or less, creates the next
    // one when the course has scrolled its distance.
    void updatePillars(float dtSec);
    // Reads the pattern `info` describes and puts it at the start x; nothing for null.
    void updateCreatePillars(TPipelineInfo* info);

    // ---- Collisions ----

    // Ground, brains and pillar outlines, by state; may end the run.
    void collisionDetection();
    // The brain and outline tests of one playing tick, pattern by pattern.
    void collisionDetectionWithPipeline();
    // A white flash of 0.3 s over everything.
    void blinkBlink();
    // The tests of one pattern against the bird where both stand now, changing nothing; the
    // playing tick's tests and the course checker use them.
    // True when a key point of the pattern's outline lies in the bird's circle.
    bool birdTouchesPillar(const Pillar& pillar) const;
    // True when a key point of the brain in the pattern's holder lies in the bird's circle
    // (eaten or not); false without a brain.
    bool birdTouchesBrain(const Pillar& pillar) const;
    // Design points from the bird's circle to the nearest key point of the pattern's outline
    // (0 or less: touching); the largest float when the pattern has no outline to test.
    float pillarClearance(const Pillar& pillar) const;

    // ---- Score, brains and dialogs ----

    // The score label and the roll-back label, both hidden at (320, 852).
    void createScoreLabel();
    void createScoreBackLabel();
    // One point for each pattern whose centre x lies in [125, 131].
    void updateScoreLabelByThroughPipeline();
    // Reads "naozi.ccbi" into `pillar`'s brain holder, bobbing; discarded without a holder.
    void createBrain(Pillar* pillar);
    // One step of the roll-back countdown (every 0.12 s).
    void playScoreBackAnime(float dtSec);
    // Game over: best score ("m_BestScore"), leaderboard and medal of the run.
    void updateScoreNMedal();
    // Dialog openers and closers. A closer does nothing when its dialog is not open.
    void createGameEndLayer();
    void alertStoryLayer();
    void closeStoryLayer();
    void newGameAlertEnter();
    void removeNewGameDia();
    void gamingPurchaseEnter();
    void removeBuyDia();
    // "BUY_ITEM_SUCCESS": `countText` (a BoxedString) holds the continues bought, which are
    // credited already; an open purchase dialog switches to its after-purchase view.
    void buySuccess(stage::Object* countText);
    // Opens the stored share link ("assess_url") or the social-network one ("assess_url_fb")
    // through the host.
    void ShareLink();
    void ShareLink4FB();

    // ---- HUD ----

    // Reads the HUD and the two backgrounds and binds the HUD's tap button.
    void createGameViewAndBG();

    // ---- Members (public: the HUD, panels, dialogs and tests read them) ----

    GameState m_gameState = GAME_STATE_INIT;
    int m_score = 0;              // also the id of the next pattern to pass
    int m_recordScore = 0;
    int m_scoreBackFrom = 0;
    int m_scoreBackTarget = 0;
    int m_scoreBackSteps = 0;
    std::string m_medalName;
    bool m_isCollided = false;
    std::vector<stage::RefPtr<Pillar>> m_pillars;  // in creation order
    // The nodes below belong to the scene graph and are borrowed.
    GameView* m_gameView = nullptr;
    AnimationBGLayer* m_animBg1 = nullptr;
    AnimationBGLayer* m_animBg2 = nullptr;
    // The backgrounds' ground strips, children of the play layer between the pillars and the
    // bird; each stands where its background stands.
    stage::Node* m_ground1 = nullptr;
    stage::Node* m_ground2 = nullptr;
    stage::Layer* m_playLayer = nullptr;
    stage::ColorLayer* m_flashLayer = nullptr;
    stage::Label* m_scoreLabel = nullptr;
    stage::Label* m_scoreBackLabel = nullptr;
    Bird* m_bird = nullptr;
    GameEndLayer* m_gameEndLayer = nullptr;
    GamingPurchaseLayer* m_purchaseDialog = nullptr;
    NewGameAlert* m_newGameDialog = nullptr;
    GameStory* m_storyLayer = nullptr;
    // Ticks of GAME_STATE_READY before play starts: the 16th update tick after the bird is shown
    // is the first one in GAME_STATE_PLAYING.
    static constexpr int kReadyCountdownTicks = 15;
    int m_readyCountdown = kReadyCountdownTicks;
    int m_moveNum4Game = 0;      // ticks since the last pattern was made
    int m_invincibleCount = 0;   // blinks left
    int m_invincibleFrames = 0;  // ticks towards the next blink
    int curLevelId = 0;          // id of the next pattern to make
    bool m_isContinue = false;
    bool m_isNewGame = false;

  private:
    BirdFlight m_flight;
    // The ids of the two tap handlers on the HUD's button, removed when the layer goes.
    int m_touchDownHandlerId = 0;
    int m_touchUpOutsideHandlerId = 0;
    // The brain key points of the pattern being tested, kept so that a tick allocates nothing.
    mutable std::vector<stage::Vec2> m_brainPointsScratch;

    // Calls `visit(point)` with each outline key point of `pillar` in the play layer's space,
    // sprite by sprite in name order; a sprite's list stops at the first point `visit` answers
    // true for. True when any visit answered true.
    template <class Visit>
    bool visitOutlinePoints(const Pillar& pillar, Visit&& visit) const;

    // The bird's start point: the HUD's "SpriteObject", or (0, 0).
    stage::Vec2 startPoint() const;
    // The roll-back towards the checkpoint on entering GAME_STATE_SCORE_BACK with a score.
    void startScoreBack();
    // The two ways a run ends at the ground.
    void endRunAtGroundFromPlay();
    void endRunAtGroundAfterHit();
    // The game-over panel leaves the layer (restartGame).
    void removeGameEndLayer();
};
