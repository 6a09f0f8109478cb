// SpritebuilderBase: the base of every object the game reads from a scene file.
//
// While a reader builds a file it calls back into the file's root object (and into the owner
// object it was given); this class answers those call-backs and so fixes how a scene file is
// wired to code:
//   member names   "Show@KEY"        the node is kept in m_showNodes under KEY (first one stays)
//                  "BtnEffect@0.5"   an effect (BtnEffect, BtnEffectCircle, NodeFloatAnimation,
//                                    NodeRotateAnimation) with its delay in seconds, started at
//                                    every "Start" call-back
//                  "shadeNode"       a node that swallows every touch for what is drawn beneath
//                  "SpriteObject"    the object's main sprite
//                  only the part before the first ";" is read
//   control        "getString"       the button's name is a command string (below)
//   timeline keys  "Start"           starts the effects
//                  "End"             resumes the held-back commands
//                  "Close"           tells the close target, then removes this object
//
// A command string is commands separated by ";", each a word, "@" and an argument:
// "playAnimation@Open;UseItem@story" runs the timeline Open and holds UseItem@story back until
// Open reaches its "End" key. "playAnimation" and "playFullAnimation" hold the rest back;
// every other command lets the next one run at once. Words the base does not act on go to the
// onResolveSelector hooks of the screen.
//
// A derived class makes itself with `static Bird* create() { return stage::createNode<Bird>(); }`,
// checks its own member names first and hands every other name to assignSceneMember here.
// SceneObjectReading.h reads such an object from its file.
//
// Nodes kept in members belong to the scene graph and are borrowed, except the nodes of effect
// records (BtnEffect::keptNode); the timeline player and the names list are counted too. Main
// thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "Classes/Base/BtnEffect.h"
#include "engine/base/boxed.h"
#include "engine/base/log.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/layer.h"
#include "engine/scenefile/scene_callbacks.h"
#include "engine/scenefile/timeline_player.h"

namespace stage {
class Label;
}

class SpritebuilderBase : public stage::Layer,
                          public stage::SceneSelectorResolver,
                          public stage::SceneMemberReceiver,
                          public stage::SceneLoadListener {
  public:
    // A member function of the close target, called when this object closes.
    using CloseCallback = void (stage::Object::*)();

    SpritebuilderBase() = default;
    ~SpritebuilderBase() override;

    // ---- Scene-file call-backs and hooks, in slot order ----

    // The file below this object is read: a "shadeNode" starts swallowing touches.
    void onSceneNodeLoaded(stage::Node* node) override;
    // Takes "Show@" and effect names whatever `target` is; "shadeNode" and "SpriteObject" only
    // for this object (true). Every other name answers false, so derived classes add their own.
    bool assignSceneMember(stage::Object* target, const std::string& memberName,
                           stage::Node* node) override;
    // No custom properties are used: false.
    bool assignSceneCustomProperty(stage::Object* target, const std::string& propertyName,
                                   const stage::SceneValue& value) override;
    // Menu items are not used: no handler.
    stage::MenuItemHandler resolveMenuItemSelector(stage::Object* target,
                                                   const std::string& selectorName) override;
    // "Start", "End" and "Close" for this object; anything else gets no handler.
    stage::TimelineCallbackHandler resolveTimelineCallback(
        stage::Object* target, const std::string& callbackName) override;
    // "getString" for this object binds controlCallback; anything else gets no handler.
    stage::ControlHandler resolveControlSelector(stage::Object* target,
                                                 const std::string& selectorName) override;
    // The screen's hook for one-word commands; the base does nothing. Callers ignore the answer.
    virtual bool onResolveSelector(std::string command);
    // The screen's hook for a command with its whole argument text ("UseItem", "a,b").
    virtual bool onResolveSelector(std::string command, std::string parameter);
    virtual bool getHaveAnims() const;
    virtual void setHaveAnims(bool haveAnims);

    bool init() override;

    // ---- Timelines ----

    // Keeps a counted reference to the player of the file this object was read from.
    void setAnimationManager(stage::TimelinePlayer* manager);
    stage::TimelinePlayer* animationManager() const { return m_animationManager.get(); }
    void setAnimationNames(stage::BoxedStringList* names);
    // Stops every action on this object, remembers `name` in m_currentAnimation and runs that
    // timeline with no tween. Without a timeline player nothing runs. `unused` has no effect.
    void runActionWithName(const char* name, bool unused);
    void runAnimation(const std::string& name);
    // Stops every action on the player's root node.
    void stopAnimation();
    // Pauses (resumes) this object, then the player's root node.
    void pauseAnimation();
    void resumeAnimation();
    // Reads `fileName` as a child of this object, which hears its "Close" (freeNode), and runs
    // timeline `animationName` on it (none when empty). Nothing when the name is empty or the
    // file yields no scene-file object.
    void runFullAnimation(const std::string& fileName, const std::string& animationName);
    // "Home" or "Game": the loading scene for that content; any other text: nothing.
    void changeScene(const std::string& target);

    // ---- Closing and the command queue ----

    // Whom to tell when this object closes. A null target or callback keeps the earlier pair.
    void registerCloseNoitfy(stage::Object* target, CloseCallback callback);
    // The same with a member function of the target's own class (`target` is not deduced, so
    // any object of that class or a derived one, or null, fits).
    template <class T>
    void registerCloseNoitfy(std::common_type_t<T>* target, void (T::*callback)()) {
        registerCloseNoitfy(static_cast<stage::Object*>(target),
                            static_cast<CloseCallback>(callback));
    }
    // The "Close" key: tells the close target, then removes this object with clean-up.
    void closeNode(stage::Node* node);
    // Runs held-back commands until one holds the rest back again.
    void freeNode();
    // The "Start" key: logs "anime start" and starts every effect of m_effects.
    void animationStart(stage::Node* node);
    // The "End" key: as freeNode; a null node does nothing.
    void animationEnd(stage::Node* node);
    // A "getString" button: runs the commands of the sender's name, holding back the rest after
    // the first that answers true. A null sender or an empty name does nothing, and so does a
    // press while a command string of this object is still running (isRunningCommand()).
    void controlCallback(stage::Object* sender, stage::ControlEvent event);
    // True while a timeline that a command started plays (until it ends, is stopped or another
    // timeline replaces it): a panel playing its closing timeline takes no second press, which
    // would act twice for one close.
    bool isRunningCommand() const;

    // ---- Command language ----

    // The number of command word `word`: 1 "playAnimation" ... 23 "FBShareLink"; 0 for any
    // other word (no word has 4).
    int getAnalysisFunType(std::string& word);
    // Executes one command ("playAnimation@Open"); true when it started a timeline or a nested
    // file whose end must come before the next command runs.
    bool runAnalysisFun(std::string& command);

    // Appends the pieces of `text` to `out`. Any character of `delimiters` separates pieces and
    // a run of them counts as one separator: "a;;b" gives a, b; "a;" gives a; ";a" gives an
    // empty piece, then a; the empty text gives one empty piece. `out` is not cleared.
    static void split(const std::string& text, const std::string& delimiters,
                      std::vector<std::string>& out);

    // The node a scene file handed over under a member name, as the type that member must have:
    // a node of another type, or none, writes the assertion line and gives null.
    template <class T>
    static T* memberNodeAs(stage::Node* node) {
        auto* typed = dynamic_cast<T*>(node);
        if (!typed)
            STAGE_LOG_ASSERT_LINE();
        return typed;
    }

    // ---- Effects (seconds, design points, degrees clockwise); a null node starts nothing ----
    // The waits between steps call back into this object: run effects on nodes below it (its
    // file's nodes), whose actions stop when it is removed with clean-up.

    // "BtnEffect": hidden for `delay` + 0.9 s, then fades in over 0.5 s while bobbing 3 points
    // up and down with a period of 1 s.
    void doBtnJellyEffectNode(stage::Node* node, float delay);
    void doBtnJellyEffectNodeNext(stage::Node* node);
    void doBtnJellyEffectForNodeBtn(stage::Node* node);
    // "BtnEffectCircle": after `delay`, a 0.4 s squash, then 0.5 s later a pulse to (1.1, 1.0)
    // and back to 1.05 every 1.2 s.
    void doBtnJellyEffectNodeCircle(stage::Node* node, float delay);
    void doBtnJellyEffectNodeCircleNext(stage::Node* node);
    void doBtnJellyEffectForCircleBtn(stage::Node* node);
    // "NodeFloatAnimation": after `delay`, floats 5 points up and down with a period of 1 s.
    void doFloatEffect(stage::Node* node, float delay);
    void doFloatEffectNode(stage::Node* node);
    // "NodeRotateAnimation": after `delay`, rocks ±3 degrees with a period of 2 s.
    void doRotateEffect(stage::Node* node, float delay);
    void doRotateEffectNode(stage::Node* node);
    // "BtnEffect" on `node` and "BtnEffectCircle" on `circleNode`, both at once.
    void doBtnJellyEffect(stage::Node* node, stage::Node* circleNode);

    // ---- Members: public because the gameplay layer and the HUD read some of them ----

    std::map<std::string, stage::Node*> m_showNodes;  // borrowed
    std::vector<BtnEffect> m_effects;                 // in registration order
    stage::RefPtr<stage::TimelinePlayer> m_animationManager;
    stage::Node* m_shadeNode = nullptr;     // borrowed
    stage::Node* m_spriteObject = nullptr;  // borrowed
    bool m_haveAnims = false;
    stage::RefPtr<stage::BoxedStringList> m_animationNames;
    stage::Object* m_closeTarget = nullptr;  // borrowed: usually the parent
    CloseCallback m_closeCallback = nullptr;
    std::vector<std::string> m_pendingCommands;  // first in, first out
    std::string m_currentAnimation;
    uint64_t m_commandTimelineRun = 0;  // the player's run a command started; 0: none
    int32_t m_curScore = 0;
    int32_t m_bestScore = 0;
    stage::Label* m_labCurScore = nullptr;       // borrowed, "CurScore"
    stage::Label* m_labBestScore = nullptr;      // borrowed, "BestScore"
    stage::Label* m_labBrainCount = nullptr;     // borrowed, "bCount"
    stage::Label* m_labGameRemaining = nullptr;  // borrowed, "gameRemaining"

  protected:
    // Records effect `kind` on `node` after `delaySec` seconds, keeping the node alive while the
    // record names it (BtnEffect::keptNode).
    void addEffect(const std::string& kind, stage::Node* node, float delaySec);
    // Starts every effect of m_effects whose node is set, each after its own delay. Records of
    // nodes no longer at or below this object are dropped first.
    void startEffects();

  private:
    using EffectStep = void (SpritebuilderBase::*)(stage::Node*);
    // Waits `delaySec` on `node`, then calls `next` with it.
    void runAfter(stage::Node* node, double delaySec, EffectStep next);
    // True when `node` is this object or one of its descendants.
    bool isThisOrBelow(const stage::Node* node) const;
    // Runs held-back commands from the front until one answers true.
    void runPendingCommands();
    // The root node of the timeline player's file, or null without a player.
    stage::Node* timelineRoot() const;
};
