// The purchase dialog: its countdown to the next free continue, its close buttons before and
// after a purchase, its buy button and its closing.
#include <cmath>

#include "Classes/data/MyPlayer.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/game/GameEndLayer.h"
#include "Classes/game/GamingPurchaseLayer.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/app/wall_clock.h"
#include "engine/base/boxed.h"
#include "engine/host/host_classes.h"
#include "engine/host/native_host_table.h"
#include "engine/host/store_product.h"
#include "engine/notify/notification_center.h"
#include "engine/text/label.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

// Drives the purchase dialog through the real layer path, with the test in control of two clocks:
// the device's wall clock, moved by stage::advanceWallClock, and the game clock that the host
// table reports. A test that needs a skew or a stored refill start must set it before openDialog,
// which keeps a start it finds. Store answers are played by calling PlatformTools::invokeBuyItem
// directly.
class PurchaseTest : public ScreensTest {
  protected:
    // The game clock runs `skewSec` ahead of the device's wall clock: the host's in-game seconds
    // count the wall clock's seconds since the test began.
    void setGameClockSkew(int skewSec) {
        stage::NativeHostTable::shared().setLong(
            stage::kHostActivityClass, "getInGameTimeSecs", [skewSec] {
                // Floor, not truncation, keeps whole seconds right before the test's start as
                // well: at -9.98 s it gives -10, where a plain cast would give -9. The skew is
                // captured by value because the host table calls this after setGameClockSkew has
                // returned.
                return static_cast<std::int64_t>(
                           std::floor(stage::wallClockSec() - kWallStartSec)) +
                       skewSec;
            });
    }
    // A gameplay layer whose run is over with `continues` left, its panel open, and the purchase
    // dialog opened over it. Unless a test stored one, the refill hour started just now.
    GamingPurchaseLayer* openDialog(int continues = 0) {
        MyPlayer* player = MyPlayer::getInstance();
        // Zero counts as no stored start. Overwriting a stored one here would discard the start
        // time the countdown tests save before they move the clock.
        if (player->getGameRemaingCDStartTime() == 0) {
            settings().setInt(SettingsKeys::kCountdownStart.name, player->getCurTimeStamp());
        }
        makeGameLayer();
        MyPlayer::getInstance()->saveGameRemaining(continues);
        // The end panel must exist before the dialog opens over it, and the count is saved before
        // both so that they open on the requested number. The returned pointer is the layer's own
        // and is null if no dialog opened, so callers assert on it first.
        layer->createGameEndLayer();
        layer->gamingPurchaseEnter();
        return layer->m_purchaseDialog;
    }
    // One tick of game and wall clock.
    void tickWithClock() {
        // The wall clock moves first, so the frame that follows already sees the new time.
        stage::advanceWallClock(1.0 / 60);
        ticks(1);
    }
    // A missing label gives "(none)", so a comparison fails with readable text instead of
    // dereferencing null.
    static std::string textOf(stage::Label* label) { return label ? label->text() : "(none)"; }
};

// The refill hour began `startAgoSec` game-clock seconds ago (negative: in the future); the first
// frame shows the time left in it.
struct CountdownCase {
    const char* name;
    int gameClockSkewSec;
    int startAgoSec;
    // Minutes and seconds as the label prints them; the minutes pass 59 when the start lies ahead
    // of the device's clock.
    const char* firstText;
};

class CountdownTest : public PurchaseTest, public ::testing::WithParamInterface<CountdownCase> {};

// The start is stamped by the game clock but measured against the device's, so a skew does not
// cancel out. Time left is 3600 - startAgo + skew, less the one tick already run, rounded down:
// 3600 - 10 + 100 = 3690 s is 61:30, shown as "61 : 29". Whole hours gone by are dropped: 7205 s
// leaves 5 s into the current hour, so 3595 s, shown as "59 : 54".
TEST_P(CountdownTest, TheFirstFrameShowsWhatIsLeftOfTheRefillHour) {
    const CountdownCase& c = GetParam();
    setGameClockSkew(c.gameClockSkewSec);
    MyPlayer::getInstance()->saveGameRemaining(2);
    // The start is saved before the clock moves; the other way round every case would begin at
    // zero seconds ago.
    MyPlayer::getInstance()->saveGameRemaingCDStartTime();
    stage::advanceWallClock(c.startAgoSec);
    GamingPurchaseLayer* dialog = openDialog(2);
    ASSERT_NE(dialog, nullptr);
    tickWithClock();
    EXPECT_EQ(textOf(dialog->m_labCountdown), c.firstText);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, CountdownTest,
    ::testing::Values(CountdownCase{"TenSecondsAgo", 0, 10, "59 : 49"},
                      CountdownCase{"TwoHoursAndFiveSecondsAgo", 0, 7205, "59 : 54"},
                      CountdownCase{"TenSecondsInTheFuture", 0, -10, "60 : 09"},
                      CountdownCase{"GameClockAheadOfTheDevice", 100, 10, "61 : 29"},
                      CountdownCase{"GameClockBehindTheDevice", -100, 10, "58 : 09"}),
    [](const ::testing::TestParamInfo<CountdownCase>& param) {
        // GoogleTest appends this to the test's name, so each case name must be unique and made of
        // letters, digits or underscores.
        return std::string(param.param.name);
    });

TEST_F(PurchaseTest, PastZeroTheCountdownStartsTheNextHourAndThePanelShowsTheEarnedContinue) {
    setGameClockSkew(0);
    MyPlayer* player = MyPlayer::getInstance();
    player->saveGameRemaining(1);
    player->saveGameRemaingCDStartTime();
    // Half-way into the last second of the hour: the game clock's whole seconds reach the hour
    // by the time the dialog's second has run out.
    stage::advanceWallClock(3599.5);
    GamingPurchaseLayer* dialog = openDialog(1);
    ASSERT_NE(dialog, nullptr);
    GameEndLayer* panel = layer->m_gameEndLayer;
    ASSERT_NE(panel, nullptr);
    for (int tick = 0; tick < 9; ++tick)
        tickWithClock();  // the panel's "GameStart" finds its labels

    std::string previous;
    std::string panelBefore;
    // The 9 ticks above and up to 70 here make 79, more than the 60 of a full second, so the
    // rollover falls inside the loop and a countdown that never rolls over still ends it.
    for (int tick = 0; tick < 70 && textOf(dialog->m_labCountdown) != "59 : 59"; ++tick) {
        // Both texts are taken before the tick, so after the loop they hold the frame just before
        // the rollover. That is what shows the panel changing from X1 to X2 in the same frame as
        // the countdown.
        previous = textOf(dialog->m_labCountdown);
        panelBefore = textOf(panel->m_labGameRemaining);
        tickWithClock();
    }
    EXPECT_EQ(textOf(dialog->m_labCountdown), "59 : 59");
    EXPECT_EQ(previous, "00 : 00");
    EXPECT_EQ(panelBefore, "X1");
    EXPECT_EQ(textOf(panel->m_labGameRemaining), "X2") << "refreshed in the frame of the refill";
    EXPECT_EQ(player->getGameRemaining(), 2);
    EXPECT_TRUE(panel->m_btnContinueChanceX->isVisible());
}

TEST_F(PurchaseTest, BeforeAPurchaseOnlyTheOrdinaryCloseButtonShowsAfterItOnlyTheOther) {
    GamingPurchaseLayer* dialog = openDialog(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->m_btnNomClose->isVisible());
    EXPECT_FALSE(dialog->m_btnBuyClose->isVisible());

    // Stands in for the store's answer, with the number of continues bought: 0 + 3 gives "X3". The
    // dialog must swap its buttons within this call, as no tick runs before the checks; the panel
    // gets one tick.
    PlatformTools::invokeBuyItem({3});
    EXPECT_FALSE(dialog->m_btnNomClose->isVisible());
    EXPECT_TRUE(dialog->m_btnBuyClose->isVisible());
    EXPECT_EQ(textOf(dialog->m_libCurGameRemaining), "X3");
    EXPECT_EQ(dialog->animationManager()->lastTimeline(), "BuySuccess");
    tickWithClock();
    EXPECT_TRUE(layer->m_gameEndLayer->m_btnContinueChanceX->isVisible())
        << "the panel follows within a frame";
}

TEST_F(PurchaseTest, TheOfferIsTheStoresProductAndAfterAPurchaseOnlyTheNewCountShows) {
    GamingPurchaseLayer* dialog = openDialog(0);
    ASSERT_NE(dialog, nullptr);
    const std::string plays = std::to_string(stage::kStoreProduct.plays);
    // A key missing from the map makes at() throw, which fails the test. A node that is no label
    // becomes null in the casts below and reads as "(none)".
    const auto shown = [&](const char* key) { return dialog->m_showNodes.at(key); };
    EXPECT_EQ(textOf(dynamic_cast<stage::Label*>(shown("offer"))), "Get " + plays + " more tries");
    EXPECT_EQ(textOf(dynamic_cast<stage::Label*>(shown("buyLabel"))), "Buy " + plays);
    EXPECT_EQ(textOf(dynamic_cast<stage::Label*>(shown("price"))), stage::kStoreProduct.priceText);
    EXPECT_TRUE(shown("beforePurchase")->isVisible());
    EXPECT_FALSE(shown("afterPurchase")->isVisible());

    // What the hosts' sandbox stores answer for an order.
    PlatformTools::invokeBuyItem({stage::kStoreProduct.plays});
    EXPECT_FALSE(shown("beforePurchase")->isVisible()) << "no offer, no countdown, no buy button";
    EXPECT_TRUE(shown("afterPurchase")->isVisible());
    EXPECT_EQ(textOf(dialog->m_libCurGameRemaining), "X" + plays);
    EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), stage::kStoreProduct.plays);
}

TEST_F(PurchaseTest, ASecondPressOfBuyWhileTheOrderIsPendingPlacesNoSecondOrder) {
    int orders = 0;
    // The replacement only counts and never answers, so the order stays pending until the test
    // calls invokeBuyItem.
    stage::NativeHostTable::shared().setVoid(stage::kHostActivityClass, "createProductOrder",
                                             [&] { ++orders; });
    GamingPurchaseLayer* dialog = openDialog(0);
    ASSERT_NE(dialog, nullptr);
    stage::ControlButton* buy = buttonNamed(dialog, "BuyItem@GameContinue");
    press(buy);
    press(buy);
    EXPECT_EQ(orders, 1);
    EXPECT_TRUE(PlatformTools::isOrderPending());
    PlatformTools::invokeBuyItem({0});  // the player cancelled in the store
    EXPECT_FALSE(PlatformTools::isOrderPending());
    EXPECT_TRUE(buy->isVisible()) << "nothing was bought: the offer stays";
    // The cancelled order no longer blocks the button, so this press places the second one.
    press(buy);
    EXPECT_EQ(orders, 2);
    // Answers the second order, so that the test does not end with one pending.
    PlatformTools::invokeBuyItem({3});
}

TEST_F(PurchaseTest, TheBuyButtonAsksTheHostForAnOrder) {
    int orders = 0;
    stage::NativeHostTable::shared().setVoid(stage::kHostActivityClass, "createProductOrder",
                                             [&] { ++orders; });
    GamingPurchaseLayer* dialog = openDialog(0);
    ASSERT_NE(dialog, nullptr);
    press(buttonNamed(dialog, "BuyItem@GameContinue"));
    EXPECT_EQ(orders, 1);
    // Neither pair is the buy button's own, yet both are reported as handled, and the order count
    // stays at 1.
    EXPECT_TRUE(dialog->onResolveSelector("BuyItem", "Other"));
    EXPECT_TRUE(dialog->onResolveSelector("UseItem", "GameContinue"));
    EXPECT_EQ(orders, 1);
    PlatformTools::invokeBuyItem({0});
}

TEST_F(PurchaseTest, CloseDiaStopsTheCountdownAndTheLayerForgetsTheDialog) {
    GamingPurchaseLayer* dialog = openDialog(0);
    ASSERT_NE(dialog, nullptr);
    // The layer lets go of the dialog when it closes; this reference keeps it alive for the checks
    // that follow.
    const stage::RefPtr<GamingPurchaseLayer> keep(dialog);
    press(buttonNamed(dialog, "playAnimation@Close"));
    // The dialog is still held at 0.15 s and gone by 0.25 s, so closing waits for the animation
    // instead of happening on the press.
    seconds(0.15);
    EXPECT_EQ(layer->m_purchaseDialog, dialog) << "the base's \"Close\" key is not bound";
    seconds(0.1);
    EXPECT_EQ(layer->m_purchaseDialog, nullptr);
    EXPECT_EQ(dialog->parent(), nullptr);
    const std::string shown = textOf(dialog->m_labCountdown);
    // Back in a running scene the dialog gets frames again, so a countdown still scheduled would
    // change the text within the two seconds.
    stage::Engine::shared().runningScene()->addChild(dialog);
    seconds(2);
    EXPECT_EQ(textOf(dialog->m_labCountdown), shown) << "the countdown stopped";
}

TEST_F(PurchaseTest, WithoutItsLabelsTheCountdownStillRuns) {
    GamingPurchaseLayer* dialog = openDialog(0);
    ASSERT_NE(dialog, nullptr);
    dialog->m_labCountdown = nullptr;
    dialog->m_libCurGameRemaining = nullptr;
    const float before = dialog->m_countdown;
    seconds(1);
    // The tolerance is smaller than one frame of 1/60 s (about 0.017), so even a single frame too
    // many or too few fails.
    EXPECT_NEAR(dialog->m_countdown, before - 1, 0.01);
    // Nothing to compare here: the call passes by returning with its label null.
    dialog->updateLibCurGameRemaining();
}

}  // namespace
}  // namespace screens_test
