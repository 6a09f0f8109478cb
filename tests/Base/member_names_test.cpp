// How member names wire a scene file's nodes to its object.
#include <gtest/gtest.h>

#include "tests/Base/scene_object_fixture.h"

namespace {

// Two objects stand by for each test: probe is in the scene and usually receives the names, while
// other is a target that is not the receiver. other has no parent, so a test that runs ticks would
// first have to give it an owner, or the autorelease pool may let go of it.
class MemberNamesTest : public SceneObjectTest {
  protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        probe = ProbeLayer::create();
        scene->addChild(probe);
        other = ProbeLayer::create();
        node = stage::Node::create();
        probe->addChild(node);
    }

    ProbeLayer* probe = nullptr;
    ProbeLayer* other = nullptr;
    stage::Node* node = nullptr;
};

TEST_F(MemberNamesTest, ShowAndEffectNamesAreReadFromTheFirstPieceOnly) {
    struct Case {
        const char* memberName;
        const char* showKey;     // "" when the node is not kept
        const char* effectName;  // "" when no effect is registered
        float delay;
    };
    // The delay is the number its text begins with: "1.5s" gives 1.5 and "0.5,9" gives 0.5. Text
    // without a number, as in "BtnEffect@x", still registers the effect, with a delay of 0.
    const Case cases[] = {
        {"Show@Title", "Title", "", 0},
        {"Show@a;BtnEffect@0.5", "a", "", 0},
        {"Show@k@extra", "k", "", 0},
        {"Show", "", "", 0},
        {"Show@", "", "", 0},
        {"show@a", "", "", 0},
        {"BtnEffect@0.5", "", "BtnEffect", 0.5f},
        {"BtnEffect@", "", "", 0},
        {"BtnEffect@x", "", "BtnEffect", 0},
        {"BtnEffect@0.5,9", "", "BtnEffect", 0.5f},
        {"BtnEffect@1.5s", "", "BtnEffect", 1.5f},
        {"BtnEffect@@2", "", "BtnEffect", 2},
        {"BtnEffectCircle@1;Show@b", "", "BtnEffectCircle", 1},
        {"NodeFloatAnimation@0.25", "", "NodeFloatAnimation", 0.25f},
        {"NodeRotateAnimation@2", "", "NodeRotateAnimation", 2},
        {"btneffect@0.5", "", "", 0},
        {"Glow@0.5", "", "", 0},
        {"", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memberName);
        for (const bool aimedAtItself : {true, false}) {  // read whoever the target is
            // A fresh receiver for each pass keeps the expected sizes at exactly 0 or 1, whatever
            // earlier cases registered.
            ProbeLayer* receiver = ProbeLayer::create();
            stage::Object* target = aimedAtItself ? receiver : other;
            // The result is false even when the node was kept or an effect registered, so false
            // does not mean that the name had no effect.
            EXPECT_FALSE(receiver->assignSceneMember(target, c.memberName, node));
            if (*c.showKey) {
                ASSERT_EQ(receiver->m_showNodes.size(), 1u);
                // The key is counted before it is read, because operator[] would insert a missing
                // key and so hide the failure.
                EXPECT_EQ(receiver->m_showNodes.count(c.showKey), 1u);
                EXPECT_EQ(receiver->m_showNodes[c.showKey], node);
            } else {
                EXPECT_TRUE(receiver->m_showNodes.empty());
            }
            if (*c.effectName) {
                ASSERT_EQ(receiver->m_effects.size(), 1u);
                EXPECT_EQ(receiver->m_effects[0].name, c.effectName);
                EXPECT_EQ(receiver->m_effects[0].node, node);
                EXPECT_FLOAT_EQ(receiver->m_effects[0].delay, c.delay);
            } else {
                EXPECT_TRUE(receiver->m_effects.empty());
            }
        }
    }
}

// The second call under "k" neither replaces the node nor adds an entry, yet the same node is
// still accepted under the free key "j". That leaves two entries from three calls.
TEST_F(MemberNamesTest, TheFirstNodeShownUnderAKeyStays) {
    stage::Node* second = stage::Node::create();
    probe->assignSceneMember(probe, "Show@k", node);
    probe->assignSceneMember(probe, "Show@k", second);
    probe->assignSceneMember(probe, "Show@j", second);
    EXPECT_EQ(probe->m_showNodes.size(), 2u);
    EXPECT_EQ(probe->m_showNodes["k"], node);
    EXPECT_EQ(probe->m_showNodes["j"], second);
}

// The 0.2 s delay belongs to a record nobody has filled in. A name with an unreadable number does
// not fall back to it but gets 0, as the table above shows.
TEST_F(MemberNamesTest, EffectsKeepTheirRegistrationOrderAndDefaultDelay) {
    BtnEffect fresh;
    EXPECT_FLOAT_EQ(fresh.delay, 0.2f);
    EXPECT_EQ(fresh.node, nullptr);
    probe->assignSceneMember(probe, "NodeRotateAnimation@1", node);
    probe->assignSceneMember(probe, "BtnEffect@0", node);
    ASSERT_EQ(probe->m_effects.size(), 2u);
    EXPECT_EQ(probe->m_effects[0].name, "NodeRotateAnimation");
    EXPECT_EQ(probe->m_effects[1].name, "BtnEffect");
}

// Unlike the "Show" and effect names, these two are compared uncut, so "shadeNode;x" is refused
// although its first piece would match. The target must also be the receiver itself.
TEST_F(MemberNamesTest, ShadeNodeAndSpriteObjectAreTakenOnlyForThisObjectAndByTheirWholeName) {
    stage::Node* sprite = stage::Node::create();
    EXPECT_FALSE(probe->assignSceneMember(other, "shadeNode", node));
    EXPECT_FALSE(probe->assignSceneMember(other, "SpriteObject", sprite));
    EXPECT_FALSE(probe->assignSceneMember(probe, "shadeNode;x", node));
    EXPECT_FALSE(probe->assignSceneMember(probe, "ShadeNode", node));
    // Both fields are checked before the accepted calls, which would otherwise hide a node stored
    // by a refused one.
    EXPECT_EQ(probe->m_shadeNode, nullptr);
    EXPECT_EQ(probe->m_spriteObject, nullptr);

    EXPECT_TRUE(probe->assignSceneMember(probe, "shadeNode", node));
    EXPECT_TRUE(probe->assignSceneMember(probe, "SpriteObject", sprite));
    EXPECT_EQ(probe->m_shadeNode, node);
    EXPECT_EQ(probe->m_spriteObject, sprite);
    EXPECT_EQ(logLinesWith(stage::LogLevel::Error, ""), 0);
    EXPECT_EQ(logLinesWith(stage::LogLevel::Debug, "pMemberVariableName = shadeNode;x"), 1);
}

// A null node is reported but not refused: the call returns true and the field stays null.
TEST_F(MemberNamesTest, ANullShadeNodeOrSpriteObjectWritesTheAssertionLineAndIsAccepted) {
    for (const char* name : {"shadeNode", "SpriteObject"}) {
        SCOPED_TRACE(name);
        logLines.clear();
        EXPECT_TRUE(probe->assignSceneMember(probe, name, nullptr));
        // The empty text matches every error line, so this count and the next together show that
        // the assertion line is the only error. Clearing the log first keeps the count separate
        // for each name.
        ASSERT_EQ(logLinesWith(stage::LogLevel::Error, ""), 1);
        EXPECT_EQ(logLinesWith(stage::LogLevel::Error,
                               "SpritebuilderBase.cpp function:assignSceneMember line:"),
                  1);
    }
    EXPECT_EQ(probe->m_shadeNode, nullptr);
    EXPECT_EQ(probe->m_spriteObject, nullptr);
}

TEST_F(MemberNamesTest, AFileHandsItsNamedNodesToItsRoot) {
    ProbeLayer* panel = readProbe("Panel.ccbi");
    ASSERT_NE(panel, nullptr);
    // This must be an assertion: with the key missing, the next line would insert a null node and
    // call name() on it.
    ASSERT_EQ(panel->m_showNodes.count("button"), 1u);
    EXPECT_EQ(panel->m_showNodes["button"]->name(), "playAnimation@Open;UseItem@story");
    ASSERT_NE(panel->m_spriteObject, nullptr);
    EXPECT_EQ(panel->m_spriteObject->tag(), 8);
    ASSERT_EQ(panel->m_effects.size(), 1u);
    EXPECT_EQ(panel->m_effects[0].name, "NodeFloatAnimation");
    EXPECT_EQ(panel->m_effects[0].node->tag(), 7);
    EXPECT_FLOAT_EQ(panel->m_effects[0].delay, 0.5f);
}

}  // namespace
