// Reading scene files: what the reader calls, on whom, and in what order; the built-in node
// kinds; nested files; the loader registry.
#include <gtest/gtest.h>

#include "engine/resources/sprite_frame_cache.h"
#include "engine/sprite/progress_bar.h"
#include "engine/sprite/sprite.h"
#include "engine/text/label.h"
#include "engine/ui/control_button.h"
#include "tests/scenefile/scene_fixture.h"

namespace stage::testing {
namespace {

using SceneReaderTest = SceneFileTest;

// Looks at direct children only and returns the first match, or null if there is none. The parent
// must not be null, so a nested call such as named(named(root, "B"), "C") needs B to exist.
Node* named(Node* parent, const std::string& name) {
    for (Node* child : parent->children()) {
        if (child->name() == name)
            return child;
    }
    return nullptr;
}

TEST_F(SceneReaderTest, CallsReachTheirTargetsInFileOrderAndTheRootLoadsLast) {
    RefPtr<RecordingOwner> owner = makeRef<RecordingOwner>();
    Node* root = read("wiring.ccbi", owner.get());
    ASSERT_NE(root, nullptr);
    // A node's loaded call-back comes after those of the nodes inside it: C lies inside B and is
    // reported first. The root comes last, when its whole tree is there, and its own custom
    // property and members have been handed over by then.
    EXPECT_EQ(journal(), (std::vector<std::string>{
                             "custom root:speed",
                             "member root:first",
                             "member owner:second",
                             "member root:third",
                             "loaded C",
                             "loaded B",
                             "loaded D",
                             "loaded root actions:0",
                         }));
    EXPECT_EQ(static_cast<RecordingRoot*>(root)->customValue, SceneValue::ofFloat(2.5f));
    // The root holds two nodes for three member lines, because "second" was aimed at the owner.
    // "first" is A, and "third" is C, one level further down.
    EXPECT_EQ(static_cast<RecordingRoot*>(root)->members,
              (std::vector<Node*>{named(root, "A"), named(named(root, "B"), "C")}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneReaderTest, AutoplayStartsAfterTheNodeLoadedCallBacks) {
    Node* root = read("wiring.ccbi");
    ASSERT_NE(root, nullptr);
    // The recording root writes its action count during the call-back itself, so 0 here and 1 on
    // the next line place the start of autoplay between the call-back and the end of the read. A
    // listener therefore finds no timeline running yet.
    EXPECT_EQ(journal().back(), "loaded root actions:0");
    EXPECT_EQ(root->actionCount(), 1);
    EXPECT_EQ(reader->timelinePlayer()->lastTimeline(), "Intro");
    EXPECT_EQ(reader->timelinePlayer()->rootNode(), root);
}

TEST_F(SceneReaderTest, ASelectorIsBoundOnlyByItsOwnTarget) {
    RefPtr<RecordingOwner> owner = makeRef<RecordingOwner>();
    Node* root = read("wiring.ccbi", owner.get());
    ASSERT_NE(root, nullptr);
    // Drops the lines written while reading, so that the comparison below sees only what the
    // buttons send.
    journal().clear();
    auto* rootButton = dynamic_cast<ControlButton*>(named(root, "UseItem@story"));
    auto* ownerButton = dynamic_cast<ControlButton*>(named(root, "UseItem@owner"));
    auto* menuButton = dynamic_cast<ControlButton*>(named(root, "menu"));
    // dynamic_cast gives null both for a missing name and for another class, and the calls below
    // would dereference it.
    ASSERT_TRUE(rootButton && ownerButton && menuButton);
    // Every event is sent, yet the journal gets one line from this button, so its selector is
    // bound to a single event.
    rootButton->sendEvents(kAllControlEvents);
    // Three events are sent and two are heard: TouchDown arrives as 1 and TouchUpOutside as 64,
    // while TouchUpInside, which the file does not list for this button, leaves no line.
    ownerButton->sendEvents(toMask(ControlEvent::TouchDown) | ControlEvent::TouchUpInside |
                            ControlEvent::TouchUpOutside);
    // The menu selector answers to TouchUpInside alone, so these two events give one line.
    menuButton->sendEvents(toMask(ControlEvent::TouchDown) | ControlEvent::TouchUpInside);
    EXPECT_EQ(journal(), (std::vector<std::string>{
                             "control root:UseItem@story",
                             "control owner:UseItem@owner event:1",
                             "control owner:UseItem@owner event:64",
                             "menu root:menu",
                         }));
}

TEST_F(SceneReaderTest, WithoutAnOwnerTheOwnerTargetsGetNothing) {
    Node* root = read("wiring.ccbi");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "member owner:second"), 0);
    // The file also has a "Mid" call-back aimed at the owner. With no owner it has nobody to call,
    // and the timeline must still run on to "End".
    ticks(60);
    EXPECT_EQ(journal().back(), "callback root:End");
}

TEST_F(SceneReaderTest, TwoReadsOfOneFileGiveIndependentRootsAndPlayers) {
    Node* first = read("tracks.ccbi");
    // The next read() replaces the fixture's reader, so this reference is what keeps the first
    // player alive.
    RefPtr<TimelinePlayer> firstPlayer(reader->timelinePlayer());
    Node* second = read("tracks.ccbi");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(firstPlayer.get(), reader->timelinePlayer());
    EXPECT_EQ(firstPlayer->rootNode(), first);
    EXPECT_EQ(reader->timelinePlayer()->rootNode(), second);

    ASSERT_TRUE(firstPlayer->runTimeline("Loop"));
    ticks(15);
    EXPECT_FLOAT_EQ(named(first, "mover")->position().x, 30);
    // The second tree still has its mover at (5, 5) after 15 ticks of the first one's timeline, so
    // the two share no animation state.
    EXPECT_EQ(named(second, "mover")->position(), Vec2(5, 5));
}

TEST_F(SceneReaderTest, EveryFileReadIsRecordedInTheEventTrace) {
    setEventRecording(true);
    // Empties the trace, so that the list taken below starts with this read.
    takeRecordedEvents();
    ASSERT_NE(read("nested_outer.ccbi"), nullptr);
    // The outer file places the inner one twice, as the next test shows, but the trace has a
    // single line for it: its bytes are read once and two trees are built from them.
    EXPECT_EQ(takeRecordedEvents(),
              (std::vector<std::string>{"read:nested_outer.ccbi", "read:nested_inner.ccbi"}));
}

TEST_F(SceneReaderTest, NestedFilesAreReadWithTheirOwnRootTimelinesAndTheOuterProperties) {
    Node* outer = read("nested_outer.ccbi");
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->children().size(), 2u);
    // The nested root is itself the child of the outer root, with no node in between. That is why
    // the position written in the outer file can be checked directly on it.
    auto* first = dynamic_cast<RecordingRoot*>(outer->children()[0]);
    auto* second = dynamic_cast<RecordingRoot*>(outer->children()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->position(), Vec2(10, 20));
    EXPECT_EQ(second->position(), Vec2(30, 40));
    // Members stay within their own file: each inner root hears of the inner member, and the outer
    // root of the nested root it named.
    EXPECT_EQ(first->members.size(), 1u);
    EXPECT_EQ(static_cast<RecordingRoot*>(outer)->members, (std::vector<Node*>{first}));
    // Each nested root hears its own loaded call-back once, from its own reader.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "loaded innerRoot actions:0"), 2);
    // Both nested timelines run, each on its own player, so each root gets its call-back once and
    // not twice.
    ticks(6);
    EXPECT_EQ(first->callbackTicks.size(), 1u);
    EXPECT_EQ(second->callbackTicks.size(), 1u);
}

TEST_F(SceneReaderTest, AClassWithNoLoaderFailsTheFileUnlessTheViewerFallsBack) {
    EXPECT_EQ(read("unknown_class.ccbi"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("unknown_class.ccbi: no loader for class \"NoSuchClass\""),
              std::string::npos)
        << errors[0];

    // A second reader on the same registry, because the fallback is set per reader. The unknown
    // node becomes a plain layer and still takes the properties in the file, here the position (1,
    // 2).
    RefPtr<SceneReader> viewer(SceneReader::create(*registry));
    viewer->setUnknownClassFallback(scene_class::kLayer);
    // This root is not added to the scene, so the RefPtr is what owns it.
    RefPtr<Node> root(viewer->readFile("unknown_class.ccbi"));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_EQ(root->children()[0]->position(), Vec2(1, 2));
}

TEST_F(SceneReaderTest, RegisteringANameAgainLeavesOneUsableLoader) {
    const std::size_t before = registry->size();
    registry->registerLoader("RecordingRoot", ClassLoader<RecordingRoot>::loader());
    registry->registerLoader("RecordingRoot", ClassLoader<RecordingRoot>::loader());
    // A repeated name replaces the earlier loader, so the size stays the same, and the read that
    // follows uses the replacement.
    EXPECT_EQ(registry->size(), before);
    EXPECT_NE(dynamic_cast<RecordingRoot*>(read("wiring.ccbi")), nullptr);
    registry->registerLoader("", LayerLoader::loader());
    EXPECT_EQ(registry->size(), before);
    // The one error belongs to the empty name; registering a known name again logs nothing.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SceneReaderTest, TheSharedRegistryHasTheBuiltInLoaders) {
    for (const char* name : {scene_class::kNode, scene_class::kLayer, scene_class::kColorLayer,
                             scene_class::kSprite, scene_class::kLabel, scene_class::kControlButton,
                             scene_class::kProgressBar, scene_class::kSceneFile}) {
        // Asks the shared registry, not the fixture's own, which also has the recording classes
        // registered.
        EXPECT_NE(NodeLoaderRegistry::shared().loader(name), nullptr) << name;
    }
}

TEST_F(SceneReaderTest, BuiltInKindsTakeTheirOwnProperties) {
    // The frames are needed by name only, so the sheet is added with a null texture and no image
    // has to exist. It must be there before the read, which looks up bird_0.png.
    ASSERT_TRUE(SpriteFrameCache::shared().addSheet("birds.plist", static_cast<Texture*>(nullptr)));
    Node* root = read("kinds.ccbi");
    ASSERT_NE(root, nullptr);

    auto* shade = dynamic_cast<ColorLayer*>(named(root, "shade"));
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->color(), (Color3{10, 20, 30}));
    EXPECT_EQ(shade->opacity(), 128);
    EXPECT_EQ(shade->zOrder(), 5);
    EXPECT_EQ(shade->tag(), 7);

    auto* bird = dynamic_cast<Sprite*>(named(root, "bird"));
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->frame(), SpriteFrameCache::shared().frame("bird_0.png"));
    // The size is that of the frame: 40 by 30 for bird_0.png, and 44 by 32 once the timeline below
    // has switched to bird_1.png.
    EXPECT_EQ(bird->size(), Size(40, 30));
    EXPECT_EQ(bird->anchor(), Vec2(0, 0));
    EXPECT_TRUE(bird->flipX());

    auto* label = dynamic_cast<Label*>(named(root, "score"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "X3");
    EXPECT_EQ(label->alignment(), TextAlignment::Center);
    EXPECT_FLOAT_EQ(label->lineWidth(), 200);

    auto* button = dynamic_cast<ControlButton*>(named(root, "UseItem@restart"));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->background(ControlState::Normal), nullptr);
    EXPECT_NE(button->background(ControlState::Highlighted), nullptr);
    EXPECT_FALSE(button->isEnabled());

    auto* bar = dynamic_cast<ProgressBar*>(named(root, "bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->percent(), 41);
    EXPECT_EQ(bar->midpoint(), Vec2(0, 0.5f));
    EXPECT_EQ(bar->sprite()->frame(), SpriteFrameCache::shared().frame("bird_0.png"));

    ASSERT_TRUE(reader->timelinePlayer()->runTimeline("Flap"));
    ticks(6);
    EXPECT_EQ(bird->frame(), SpriteFrameCache::shared().frame("bird_1.png"));
    EXPECT_EQ(bird->size(), Size(44, 32));
    ticks(7);  // the chained second round shows its first keyframe on its first tick
    EXPECT_EQ(bird->frame(), SpriteFrameCache::shared().frame("bird_0.png"));
    // The frame cache is shared by the whole program, so the sheet is taken out again for the
    // tests that follow.
    SpriteFrameCache::shared().removeSheet("birds.plist");
}

}  // namespace
}  // namespace stage::testing
