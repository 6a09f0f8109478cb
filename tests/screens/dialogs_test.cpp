// The new-game question, and the gameplay layer's dialogs opening one of a kind at a time.
#include "Classes/game/GameEndLayer.h"
#include "Classes/game/GameStory.h"
#include "Classes/game/GamingPurchaseLayer.h"
#include "Classes/game/NewGameAlert.h"
#include "engine/files/file_utils.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

using DialogsTest = ScreensTest;

// Counts the layer's direct children of one dialog type, whatever the layer's own member pointers
// say. That finds a second copy the layer lost track of, or a closed dialog that was left
// attached.
template <class Dialog>
int openOnes(GameLayer* layer) {
    int found = 0;
    for (stage::Node* child : layer->children()) found += dynamic_cast<Dialog*>(child) ? 1 : 0;
    return found;
}

TEST_F(DialogsTest, YesMarksANewGameThenTheQuestionCloses) {
    makeGameLayer();
    layer->newGameAlertEnter();
    NewGameAlert* alert = layer->m_newGameDialog;
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->zOrder(), 201);
    alert->runAnimation("Yes");
    // The "Yes" timeline has two steps. By 0.15 s the layer is marked while the dialog is still
    // open, and by 0.25 s the dialog has closed, so the two waits fall on either side of the
    // closing step.
    seconds(0.15);
    EXPECT_TRUE(layer->m_isNewGame);
    EXPECT_EQ(layer->m_newGameDialog, alert);
    seconds(0.1);
    EXPECT_EQ(layer->m_newGameDialog, nullptr);
    EXPECT_EQ(openOnes<NewGameAlert>(layer), 0);
}

TEST_F(DialogsTest, NoOnlyCloses) {
    makeGameLayer();
    layer->newGameAlertEnter();
    ASSERT_NE(layer->m_newGameDialog, nullptr);
    // This timeline goes through the closing step without marking the layer, so m_isNewGame stays
    // false.
    layer->m_newGameDialog->runAnimation("No");
    seconds(0.3);
    EXPECT_FALSE(layer->m_isNewGame);
    EXPECT_EQ(layer->m_newGameDialog, nullptr);
    EXPECT_EQ(openOnes<NewGameAlert>(layer), 0);
}

TEST_F(DialogsTest, TheQuestionBindsOnlyItsOwnKeysAndActsOnNoCommand) {
    NewGameAlert* alert = NewGameAlert::create();
    // A key resolves only when the target is the dialog itself. The same key with a second alert
    // as target is refused further down.
    EXPECT_TRUE(alert->resolveTimelineCallback(alert, "NewGame"));
    EXPECT_TRUE(alert->resolveTimelineCallback(alert, "CloseSelf"));
    for (const char* other : {"Start", "End", "Close", "CloseDia"}) {
        EXPECT_FALSE(alert->resolveTimelineCallback(alert, other)) << other;
    }
    EXPECT_FALSE(alert->resolveTimelineCallback(NewGameAlert::create(), "NewGame"));
    EXPECT_FALSE(alert->onResolveSelector("UseItem", "newGame"));
}

TEST_F(DialogsTest, ADialogOfAKindThatIsOpenIsNotOpenedAgain) {
    makeGameLayer();
    layer->createGameEndLayer();
    layer->gamingPurchaseEnter();
    layer->newGameAlertEnter();
    layer->alertStoryLayer();
    // The first round of calls has opened one dialog of each kind. These pointers are compared
    // after the second round, and the child counts make sure that no extra copy was attached
    // beside them.
    GameEndLayer* panel = layer->m_gameEndLayer;
    GamingPurchaseLayer* purchase = layer->m_purchaseDialog;
    NewGameAlert* alert = layer->m_newGameDialog;
    GameStory* story = layer->m_storyLayer;
    layer->createGameEndLayer();
    layer->gamingPurchaseEnter();
    layer->newGameAlertEnter();
    layer->alertStoryLayer();
    EXPECT_EQ(layer->m_gameEndLayer, panel);
    EXPECT_EQ(layer->m_purchaseDialog, purchase);
    EXPECT_EQ(layer->m_newGameDialog, alert);
    EXPECT_EQ(layer->m_storyLayer, story);
    EXPECT_EQ(openOnes<GameEndLayer>(layer), 1);
    EXPECT_EQ(openOnes<GamingPurchaseLayer>(layer), 1);
    EXPECT_EQ(openOnes<NewGameAlert>(layer), 1);
    EXPECT_EQ(openOnes<GameStory>(layer), 1);

    // Closing has to clear the layer's pointer as well as detach the dialog, otherwise the next
    // call would still take the dialog for open.
    layer->removeBuyDia();
    layer->gamingPurchaseEnter();
    EXPECT_NE(layer->m_purchaseDialog, nullptr) << "once closed, it opens again";
    EXPECT_EQ(openOnes<GamingPurchaseLayer>(layer), 1);
}

TEST_F(DialogsTest, ADialogFileThatCannotBeReadOpensNothing) {
    makeGameLayer();
    // The resource root changes only after the gameplay layer is built, so the layer itself is
    // complete and just the dialogs' own files cannot be found.
    stage::FileUtils::shared().setResourceRoot(ownerWelcomeRoot());
    layer->createGameEndLayer();
    layer->gamingPurchaseEnter();
    EXPECT_EQ(layer->m_gameEndLayer, nullptr);
    EXPECT_EQ(layer->m_purchaseDialog, nullptr);
    // Closing and restarting must cope with dialogs that never opened: both run here while the
    // layer's pointers are null.
    layer->removeBuyDia();
    layer->restartGame();
    EXPECT_EQ(layer->m_gameEndLayer, nullptr);
}

}  // namespace
}  // namespace screens_test
