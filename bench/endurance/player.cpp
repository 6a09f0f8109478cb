#include "bench/endurance/player.h"

#include <algorithm>

#include "Classes/game/GameplayReadout.h"
#include "engine/app/shown_button.h"

namespace endurance {
namespace {

// The game-over panel's buttons a player presses (Resources/scenes/ui/Box_GameEnd.json).
constexpr char kContinueButton[] = "UseItem@continue;playAnimation@Close";
constexpr char kRetryButton[] = "playAnimation@Close";
// The panel rises for 0.55 s; a player reads the score before pressing, ticks.
constexpr int kPanelSettleTicks = 60;
// Where a flap lands: the middle of the canvas, on the HUD's full-screen button.
constexpr stage::Vec2 kFlapAt{320, 568};
// A flap lifts the bird for 20 ticks (GameLayerFlight.cpp); the player waits that long.
constexpr int kLiftTicks = 20;
// The bird is flapped once it is this far below the middle of the gap, design points: a flap
// lifts it 135 points, so it swings about the middle through the narrowest gap (260 points).
constexpr float kFlapBelowAimPt = 45;
// A pattern counts as behind the bird once its right edge is this far left of the bird's
// centre, design points (the bird's circle).
constexpr float kBehindBirdPt = 30;
// Where the bird aims with no pattern ahead: the middle of the screen.
constexpr float kOpenSkyAimPt = 568;
// How many patterns a run passes before the player misses: kFewestPasses + 0 .. kPassSpread-1.
constexpr int kFewestPasses = 3;
constexpr int kPassSpread = 38;

// The next number of a Park–Miller sequence: the same on every machine and library.
std::uint32_t nextLuck(std::uint32_t luck) {
    return static_cast<std::uint32_t>(std::uint64_t{luck} * 48271 % 2147483647);
}

}  // namespace

std::optional<Move> Player::next() {
    if (std::optional<Move> press = onPanel())
        return press;
    return inPlay();
}

std::optional<Move> Player::onPanel() {
    const std::optional<stage::Vec2> retry = stage::shownButtonCentre(kRetryButton);
    if (!retry) {
        m_panelShownTicks = 0;
        return std::nullopt;
    }
    if (++m_panelShownTicks < kPanelSettleTicks)
        return std::nullopt;
    m_panelShownTicks = 0;
    if (const std::optional<stage::Vec2> resume = stage::shownButtonCentre(kContinueButton)) {
        ++m_continues;
        return Move{*resume, kContinueButton};
    }
    ++m_retries;
    return Move{*retry, kRetryButton};
}

std::optional<Move> Player::inPlay() {
    ++m_ticksSinceFlap;
    const std::optional<GameplayReadout> game = readRunningGameplay();
    const bool playing = game && game->state == GAME_STATE_PLAYING && game->bird;
    if (playing && !m_playing) {
        m_luck = nextLuck(m_luck);
        m_missFromScore = game->score + kFewestPasses + static_cast<int>(m_luck % kPassSpread);
    }
    m_playing = playing;
    if (!playing)
        return std::nullopt;
    m_bestScore = std::max(m_bestScore, game->score);
    if (game->score >= m_missFromScore)
        return std::nullopt;
    float aim = kOpenSkyAimPt;
    for (const PatternReadout& pattern : game->patterns) {
        if (pattern.rightEdgeX >= game->bird->x - kBehindBirdPt) {
            aim = pattern.gapCentreY;
            break;
        }
    }
    if (game->bird->y >= aim - kFlapBelowAimPt || m_ticksSinceFlap < kLiftTicks)
        return std::nullopt;
    m_ticksSinceFlap = 0;
    ++m_flaps;
    return Move{kFlapAt, {}};
}

}  // namespace endurance
