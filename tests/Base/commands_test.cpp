// The command language of button names and the queue that holds commands back.
#include <gtest/gtest.h>

#include "Classes/Base/SceneCommandHooks.h"
#include "Classes/data/Global.h"
#include "engine/ui/control_button.h"
#include "tests/Base/scene_object_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// Fixture that gives each test a freshly read panel and records the effects of commands: scene
// changes land in loadingScenes, screen hooks in panel->hooks. The command hooks and Global are
// shared by the whole process, so what a test changes there must be put back.
class CommandsTest : public SceneObjectTest {
  protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        savedHooks = sceneCommandHooks();
        sceneCommandHooks().startLoadingScene = [this](LoadingContent content) {
            loadingScenes.push_back(content);
        };
        panel = readProbe("Panel.ccbi");
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override {
        // The hook set in SetUp() captures this fixture, so it must not outlive it.
        sceneCommandHooks() = savedHooks;
        // Undoes the share test, whose layer address must not reach later tests.
        Global::getInstance()->m_gameLayer = nullptr;
        SceneObjectTest::TearDown();
    }

    // Presses a button named `commands` on the panel.
    void press(const std::string& commands) {
        // The button is not added to the panel: it only carries the command text in its name and
        // is handed over as the sender.
        stage::ControlButton* button = stage::ControlButton::create();
        button->setName(commands);
        panel->controlCallback(button, stage::ControlEvent::TouchUpInside);
    }
    // The scene-file objects the panel has read as nested files.
    std::vector<ProbeLayer*> nestedFiles() const {
        std::vector<ProbeLayer*> found;
        for (stage::Node* child : panel->children()) {
            // Children of other types are skipped, so the panel's ordinary nodes do not count as
            // nested files.
            if (auto* nested = dynamic_cast<ProbeLayer*>(child))
                found.push_back(nested);
        }
        return found;
    }

    SceneCommandHooks savedHooks;
    std::vector<LoadingContent> loadingScenes;
    ProbeLayer* panel = nullptr;
};

// The match is exact: other case ("useitem"), a trailing space ("UseItem ") and an unknown word
// all give 0. The numbers run from 1 to 23 without 4, so they cannot be derived from the position
// in the list.
TEST_F(CommandsTest, EachCommandWordHasItsNumber) {
    const std::pair<const char*, int> words[] = {
        {"playAnimation", 1},
        {"playFullAnimation", 2},
        {"ChangeScene", 3},
        {"BuyItemConfirm", 5},
        {"receive", 6},
        {"buy_monster", 7},
        {"Restart", 8},
        {"showTable", 9},
        {"LevelSelector", 10},
        {"ChangeMapType", 11},
        {"LevelChoose", 12},
        {"UseItem", 13},
        {"BuyItem", 14},
        {"NextLevel", 15},
        {"MissionsBonus", 16},
        {"MapClose", 17},
        {"TestMap", 18},
        {"StartChooseLevel", 19},
        {"GameStart", 20},
        {"BirdFly", 21},
        {"ShareLink", 22},
        {"FBShareLink", 23},
        {"", 0},
        {"useitem", 0},
        {"UseItem ", 0},
        {"Close", 0},
        {"user", 0},
    };
    for (const auto& [word, number] : words) {
        std::string text = word;
        EXPECT_EQ(panel->getAnalysisFunType(text), number) << '"' << word << '"';
    }
}

// The word before the first @ picks the hook and the next non-empty part is its argument:
// UseItem@a@b passes a, and so does UseItem@@a, while a,b stays whole. Commands with a fixed word
// ignore the argument, so receive and receive@p both give farm_collect. An empty second column
// means that no screen hook is called.
TEST_F(CommandsTest, EachWordPassesItsFixedWordOrItsArgumentToTheScreensHooks) {
    const std::pair<const char*, const char*> commands[] = {
        {"receive@p", "farm_collect"},
        {"receive", "farm_collect"},
        {"buy_monster@p", "farm_buy_monster"},
        {"Restart@p", "game_restart"},
        {"NextLevel@p", "game_next"},
        {"MapClose@p", "map_close"},
        {"TestMap@p", "TestMap"},
        {"StartChooseLevel@p", "startChooseLevel"},
        {"BirdFly@p", "BirdFly"},
        {"BirdFly", "BirdFly"},
        {"ChangeMapType@p", "ChangeMapType(p)"},
        {"LevelChoose@p", "LevelChoose(p)"},
        {"UseItem@p", "UseItem(p)"},
        {"BuyItem@GameContinue", "BuyItem(GameContinue)"},
        {"UseItem@a,b", "UseItem(a,b)"},
        {"UseItem@a@b", "UseItem(a)"},
        {"UseItem@@a", "UseItem(a)"},
        {"UseItem", ""},
        {"BuyItem@", ""},
        {"BuyItemConfirm@p", ""},
        {"showTable@p", ""},
        {"LevelSelector@p", ""},
        {"MissionsBonus@p", ""},
        {"GameStart@p", ""},
        {"ShareLink@p", ""},
        {"FBShareLink", ""},
        {"ChangeScene@Shop", ""},
        {"user@example.com", ""},
    };
    for (const auto& [command, hook] : commands) {
        SCOPED_TRACE(command);
        // One panel serves the whole list, so the record of the previous command has to go first.
        panel->hooks.clear();
        std::string text = command;
        // False is expected for unknown words and missing arguments as well, so the result does
        // not tell whether a hook ran.
        EXPECT_FALSE(panel->runAnalysisFun(text));
        // An empty expectation becomes an empty list, not a list of one empty string; a hook
        // called with "" would fail here.
        EXPECT_EQ(panel->hooks, *hook ? Texts{hook} : Texts{});
    }
    // ChangeScene@Shop is in the list above, so this also shows that an unknown scene starts
    // nothing.
    EXPECT_TRUE(loadingScenes.empty());
    EXPECT_TRUE(panel->m_currentAnimation.empty());
}

// Commands run in order until one starts a timeline or asks for a nested file; the rest go to
// m_pendingCommands. playAnimation@Open,x;UseItem@a;Restart plays Open and leaves two commands
// waiting. Even Missing.ccbi holds the rest back, though no nested file results, whereas
// playAnimation or playFullAnimation without an argument holds nothing back.
TEST_F(CommandsTest, ACommandStringRunsUntilATimelineOrNestedFileStartsAndHoldsTheRestBack) {
    struct Case {
        const char* name;
        Texts hooks;
        const char* timeline;  // run on the panel, "" none
        Texts pending;
        const char* nestedTimeline;  // run on a nested file; nullptr: no nested file
    };
    // Empty commands between semicolons are skipped. A comma separates file and timeline, so
    // Nested.ccbi,Pop plays Pop; in Nested.ccbi@Pop the second @ ends the argument and Pop is
    // lost.
    const Case cases[] = {
        {"playAnimation@Open;UseItem@story", {}, "Open", {"UseItem@story"}, nullptr},
        {"UseItem@story;playAnimation@Open", {"UseItem(story)"}, "Open", {}, nullptr},
        {"playAnimation@Open;ChangeScene@Home", {}, "Open", {"ChangeScene@Home"}, nullptr},
        {"playAnimation@Open,x;UseItem@a;Restart", {}, "Open", {"UseItem@a", "Restart"}, nullptr},
        {"playAnimation;UseItem@x", {"UseItem(x)"}, "", {}, nullptr},
        {"ChangeScene@Shop;UseItem@story", {"UseItem(story)"}, "", {}, nullptr},
        {"UseItem@a;;BuyItem@b", {"UseItem(a)", "BuyItem(b)"}, "", {}, nullptr},
        {";UseItem@x", {"UseItem(x)"}, "", {}, nullptr},
        {"BirdFly;receive@x;UseItem@y", {"BirdFly", "farm_collect", "UseItem(y)"}, "", {}, nullptr},
        {"user@example.com;UseItem@story", {"UseItem(story)"}, "", {}, nullptr},
        {"playFullAnimation@Nested.ccbi;UseItem@story", {}, "", {"UseItem@story"}, ""},
        {"playFullAnimation@Nested.ccbi,Pop;UseItem@story", {}, "", {"UseItem@story"}, "Pop"},
        {"playFullAnimation@Nested.ccbi@Pop;UseItem@x", {}, "", {"UseItem@x"}, ""},
        {"playFullAnimation@Missing.ccbi;UseItem@story", {}, "", {"UseItem@story"}, nullptr},
        {"playFullAnimation@;UseItem@story", {"UseItem(story)"}, "", {}, nullptr},
        {"", {}, "", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new panel: waiting commands would carry over, and a timeline still
        // playing from the previous press would make this one be dropped.
        panel->removeFromParent();
        panel = readProbe("Panel.ccbi");
        press(c.name);
        EXPECT_EQ(panel->hooks, c.hooks);
        EXPECT_EQ(panel->m_currentAnimation, c.timeline);
        // Without a timeline from the command, the manager still reports the autoplayed Idle,
        // while m_currentAnimation stays empty.
        EXPECT_EQ(panel->animationManager()->lastTimeline(), *c.timeline ? c.timeline : "Idle");
        EXPECT_EQ(panel->m_pendingCommands, c.pending);
        const std::vector<ProbeLayer*> nested = nestedFiles();
        // Has to stop the test on a mismatch, because nested[0] is read below.
        ASSERT_EQ(nested.size(), c.nestedTimeline ? 1u : 0u);
        if (c.nestedTimeline) {
            EXPECT_EQ(nested[0]->m_currentAnimation, c.nestedTimeline);
            // The nested file plays on an animation manager of its own, not on its owner's.
            EXPECT_NE(nested[0]->animationManager(), panel->animationManager());
        }
    }
    EXPECT_TRUE(loadingScenes.empty());
}

// Open lasts 0.5 s, which is 30 ticks of 1/60 s: after 29 the scene change still waits, and the
// 30th runs it.
TEST_F(CommandsTest, AHeldBackSceneChangeRunsWhenTheTimelineReachesItsEnd) {
    press("playAnimation@Open;ChangeScene@Home");
    ticks(29);
    EXPECT_TRUE(loadingScenes.empty());
    ticks(1);
    EXPECT_EQ(loadingScenes, std::vector<LoadingContent>{LOADING_CONTENT_HOME});
    EXPECT_TRUE(panel->m_pendingCommands.empty());
}

// Target names are matched exactly, so "home" and "" start nothing, just like the unknown "Shop".
TEST_F(CommandsTest, ChangeSceneStartsTheLoadingSceneForHomeAndGameOnly) {
    for (const char* target : {"Home", "Game", "Shop", "home", ""}) panel->changeScene(target);
    EXPECT_EQ(loadingScenes,
              (std::vector<LoadingContent>{LOADING_CONTENT_HOME, LOADING_CONTENT_GAME}));
    // The comparison by name above would still pass if the enumerators were renumbered; these two
    // checks pin their values.
    EXPECT_EQ(LOADING_CONTENT_HOME, 7);
    EXPECT_EQ(LOADING_CONTENT_GAME, 3);

    // Without a hook, ChangeScene logs one debug line with the command text and does not hold back
    // the command after it.
    sceneCommandHooks().startLoadingScene = nullptr;
    press("ChangeScene@Game;UseItem@after");
    EXPECT_EQ(logLinesWith(stage::LogLevel::Debug, "ChangeScene@Game"), 1);
    EXPECT_EQ(panel->hooks, Texts{"UseItem(after)"});
}

// Drives the queue by hand, without ticks. A null sender leaves both commands waiting; with the
// panel as sender, the first one starts Open, which holds UseItem@b back again.
TEST_F(CommandsTest, TheQueueRunsFromTheFrontUntilACommandHoldsTheRestBack) {
    panel->animationEnd(panel);
    EXPECT_TRUE(panel->hooks.empty());

    panel->m_pendingCommands = {"playAnimation@Open", "UseItem@b"};
    panel->animationEnd(nullptr);
    EXPECT_EQ(panel->m_pendingCommands.size(), 2u);
    panel->animationEnd(panel);
    EXPECT_EQ(panel->m_currentAnimation, "Open");
    EXPECT_EQ(panel->m_pendingCommands, Texts{"UseItem@b"});
    EXPECT_TRUE(panel->hooks.empty());
    // freeNode() runs what is left in the queue, even though Open has only just started.
    panel->freeNode();
    EXPECT_EQ(panel->hooks, Texts{"UseItem(b)"});
    EXPECT_TRUE(panel->m_pendingCommands.empty());
}

// Presses during a pressed timeline are lost, not queued: the first two UseItem@c presses, before
// and after the 29 ticks, leave no trace. Only the one after the 30th tick counts, and it comes
// after the held-back UseItem@b.
TEST_F(CommandsTest, APressWhileTheTimelineOfAPressPlaysIsDroppedUntilThatTimelineIsOver) {
    press("UseItem@a");
    press("UseItem@a");  // the autoplayed timeline is nobody's press: both run
    press("playAnimation@Open;UseItem@b");
    press("UseItem@c");
    ticks(29);
    press("UseItem@c");
    EXPECT_EQ(panel->hooks, (Texts{"UseItem(a)", "UseItem(a)"})) << "Open plays 0.5 s";
    ticks(1);  // Open's "End" runs the held-back command, and Open is over
    press("UseItem@c");
    EXPECT_EQ(panel->hooks, (Texts{"UseItem(a)", "UseItem(a)", "UseItem(b)", "UseItem(c)"}));

    // Replacing the pressed timeline or stopping it also lifts the block, without its end being
    // reached.
    press("playAnimation@Open");
    panel->runAnimation("Idle");  // another timeline replaces the pressed one
    press("UseItem@d");
    press("playAnimation@Open");
    panel->stopAllActions();  // so does stopping it
    press("UseItem@e");
    EXPECT_EQ(panel->hooks.back(), "UseItem(e)");
    // Four hooks from above plus d and e. The last entry alone would not reveal that the press of
    // d was dropped.
    EXPECT_EQ(panel->hooks.size(), 6u);
}

// The timeline Shut of the nested file has a "Close" key at 0.25 s, the 15th tick. It makes the
// owner run both waiting commands in order and takes the nested file off the panel.
TEST_F(CommandsTest, ANestedFilesCloseKeyResumesTheOwnersQueueAndRemovesTheNestedFile) {
    press("playFullAnimation@Nested.ccbi,Shut;UseItem@story;UseItem@more");
    ASSERT_EQ(nestedFiles().size(), 1u);
    // A plain pointer that keeps nothing alive, so it is used only before the close; the later
    // checks go through the panel.
    ProbeLayer* nested = nestedFiles()[0];
    EXPECT_EQ(nested->m_closeTarget, panel);
    EXPECT_EQ(panel->m_showNodes.count("fromNested"), 1u);  // its owner-aimed member came to us

    ticks(14);
    EXPECT_TRUE(panel->hooks.empty());
    ticks(1);  // 0.25 s: the nested file's "Close" key
    EXPECT_EQ(panel->hooks, (Texts{"UseItem(story)", "UseItem(more)"}));
    EXPECT_TRUE(panel->m_pendingCommands.empty());
    EXPECT_TRUE(nestedFiles().empty());
}

// A missing file and a file with another kind of root each log one error, an empty name logs none,
// and in all three cases the panel gains no child.
TEST_F(CommandsTest, ANestedFileThatYieldsNoSceneFileObjectLeavesTheOwnerUnchanged) {
    const std::size_t children = panel->children().size();
    const std::pair<const char*, const char*> files[] = {
        {"Missing.ccbi", "Missing.ccbi"},
        {"PlainLayer.ccbi", "PlainLayer.ccbi: its root is not a scene-file object"},
        {"", nullptr},
    };
    for (const auto& [fileName, errorLine] : files) {
        SCOPED_TRACE(fileName);
        // Cleared for each file, so the counts below do not include earlier errors.
        logLines.clear();
        panel->runFullAnimation(fileName, "Shut");
        EXPECT_EQ(panel->children().size(), children);
        // Together with the check below: there is exactly one error line, and it is the expected
        // one.
        EXPECT_EQ(logLinesWith(stage::LogLevel::Error, ""), errorLine ? 1 : 0);
        if (errorLine) {
            EXPECT_EQ(logLinesWith(stage::LogLevel::Error, errorLine), 1);
        }
    }
}

// A registration counts only when both object and method are given, so the two incomplete calls
// leave the pair with `first` in place.
TEST_F(CommandsTest, TheCloseNotificationKeepsTheLastCompletePair) {
    ProbeLayer* first = ProbeLayer::create();
    ProbeLayer* second = ProbeLayer::create();
    // freeNode() runs the waiting commands of its object, so the hooks reveal which of the two was
    // notified.
    first->m_pendingCommands = {"UseItem@first"};
    second->m_pendingCommands = {"UseItem@second"};
    ProbeLayer* closing = ProbeLayer::create();
    // Needs a parent to begin with; otherwise the null parent checked at the end would prove
    // nothing.
    panel->addChild(closing);

    closing->registerCloseNoitfy(first, &SpritebuilderBase::freeNode);
    closing->registerCloseNoitfy(nullptr, &SpritebuilderBase::freeNode);
    closing->registerCloseNoitfy(second, nullptr);
    closing->closeNode(nullptr);
    EXPECT_EQ(first->hooks, Texts{"UseItem(first)"});
    EXPECT_TRUE(second->hooks.empty());
    EXPECT_EQ(closing->parent(), nullptr);
}

// With no gameplay layer in Global, both share commands do nothing and the next command still
// runs; with one, each calls its own hook.
TEST_F(CommandsTest, ShareCommandsReachTheRunningGameplayLayerOnly) {
    Texts shared;
    // These lambdas refer to a local list, so they must not be called after the test body;
    // TearDown() puts the saved hooks back.
    sceneCommandHooks().shareLink = [&](GameLayer&) { shared.push_back("link"); };
    sceneCommandHooks().shareLink4FB = [&](GameLayer&) { shared.push_back("social"); };
    press("ShareLink;FBShareLink@x;UseItem@after");
    EXPECT_TRUE(shared.empty());
    EXPECT_EQ(panel->hooks, Texts{"UseItem(after)"});

    // Only its address is used: the hooks receive the layer Global holds.
    alignas(16) static unsigned char layerStandIn[16];
    // No GameLayer is ever constructed in these bytes, so a hook may compare the address but must
    // not read through it.
    auto* layer = reinterpret_cast<GameLayer*>(layerStandIn);
    Global::getInstance()->m_gameLayer = layer;
    // Replaces only the first hook, to check the layer it gets; the second stays as set above.
    sceneCommandHooks().shareLink = [&](GameLayer& to) {
        EXPECT_EQ(&to, layer);
        shared.push_back("link");
    };
    press("ShareLink;FBShareLink@x");
    EXPECT_EQ(shared, (Texts{"link", "social"}));
}

}  // namespace
