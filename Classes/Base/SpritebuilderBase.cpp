#include "Classes/Base/SpritebuilderBase.h"

#include <algorithm>

#include "Classes/Base/SceneObjectReading.h"
#include "engine/base/decimal_text.h"
#include "engine/base/log.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/input/touch_listener.h"

namespace {

// Member names that carry an effect: kind "@" delay in seconds ["," anything].
constexpr const char* kEffectKinds[] = {"BtnEffect", "BtnEffectCircle", "NodeFloatAnimation",
                                        "NodeRotateAnimation"};

bool isEffectKind(const std::string& word) {
    for (const char* kind : kEffectKinds) {
        if (word == kind)
            return true;
    }
    return false;
}

// The leading decimal number of `text`, read as every number of the content is; 0 when it does
// not start with one.
float leadingSeconds(const std::string& text) {
    return stage::readDecimalFloat(text.c_str());
}

}  // namespace

SpritebuilderBase::~SpritebuilderBase() = default;

bool SpritebuilderBase::init() {
    return stage::Layer::init();
}

void SpritebuilderBase::onSceneNodeLoaded(stage::Node*) {
    // assignSceneMember sets m_shadeNode during the read, so this has to run after the names were
    // handed over.
    if (!m_shadeNode)
        return;
    stage::TouchListener* listener = stage::TouchListener::create();
    listener->setSwallowsTouches(true);
    // Wherever the touch lands: the shade makes everything drawn beneath it unreachable.
    listener->onBegan = [](const stage::Touch&) { return true; };
    stage::TouchDispatcher::shared().addListener(listener, m_shadeNode);
}

bool SpritebuilderBase::assignSceneMember(stage::Object* target, const std::string& memberName,
                                          stage::Node* node) {
    std::vector<std::string> pieces;
    split(memberName, ";", pieces);
    std::vector<std::string> parts;
    split(pieces.front(), "@", parts);
    if (parts.size() >= 2) {
        if (parts[0] == "Show")
            m_showNodes.emplace(parts[1], node);
        if (isEffectKind(parts[0])) {
            std::vector<std::string> arguments;
            split(parts[1], ",", arguments);
            addEffect(parts[0], node, leadingSeconds(arguments.front()));
        }
    }
    stage::logDebug("pMemberVariableName = %s", memberName.c_str());
    // Effects and "Show" nodes are taken above this check because they count for any target, and
    // they still answer false. The names below are compared whole, including any ";".
    if (target != this)
        return false;
    if (memberName == "shadeNode") {
        if (!node)
            STAGE_LOG_ASSERT_LINE();
        // A null node is stored too and the name still counts as taken, so the member then reads
        // as not set.
        m_shadeNode = node;
        return true;
    }
    if (memberName == "SpriteObject") {
        if (!node)
            STAGE_LOG_ASSERT_LINE();
        m_spriteObject = node;
        return true;
    }
    return false;
}

bool SpritebuilderBase::assignSceneCustomProperty(stage::Object*, const std::string&,
                                                  const stage::SceneValue&) {
    return false;
}

stage::MenuItemHandler SpritebuilderBase::resolveMenuItemSelector(stage::Object*,
                                                                  const std::string&) {
    return {};
}

// The handlers borrow this object: the player that keeps them is this object's own, and the
// buttons that keep them are its children.
stage::TimelineCallbackHandler SpritebuilderBase::resolveTimelineCallback(
    stage::Object* target, const std::string& callbackName) {
    if (target != this)
        return {};
    if (callbackName == "Start")
        return [this](stage::Node* root) { animationStart(root); };
    if (callbackName == "End")
        return [this](stage::Node* root) { animationEnd(root); };
    if (callbackName == "Close")
        return [this](stage::Node* root) { closeNode(root); };
    return {};
}

stage::ControlHandler SpritebuilderBase::resolveControlSelector(stage::Object* target,
                                                                const std::string& selectorName) {
    if (target != this || selectorName != "getString")
        return {};
    return [this](stage::Object* sender, stage::ControlEvent event) {
        controlCallback(sender, event);
    };
}

bool SpritebuilderBase::onResolveSelector(std::string) {
    return true;
}

bool SpritebuilderBase::onResolveSelector(std::string, std::string) {
    return true;
}

bool SpritebuilderBase::getHaveAnims() const {
    return m_haveAnims;
}

void SpritebuilderBase::setHaveAnims(bool haveAnims) {
    m_haveAnims = haveAnims;
}

void SpritebuilderBase::setAnimationManager(stage::TimelinePlayer* manager) {
    m_animationManager = manager;
}

void SpritebuilderBase::setAnimationNames(stage::BoxedStringList* names) {
    m_animationNames = names;
}

void SpritebuilderBase::runActionWithName(const char* name, bool) {
    stopAllActions();
    // A std::string cannot be built from a null pointer, so a null name becomes the empty one.
    m_currentAnimation = name ? name : "";
    // Objects read without a hand-over (a brain) have no player: there is nothing to run.
    if (m_animationManager)
        m_animationManager->runTimeline(m_currentAnimation, 0);
}

void SpritebuilderBase::runAnimation(const std::string& name) {
    runActionWithName(name.c_str(), true);
}

void SpritebuilderBase::stopAnimation() {
    if (stage::Node* root = timelineRoot())
        root->stopAllActions();
}

void SpritebuilderBase::pauseAnimation() {
    pause();
    if (stage::Node* root = timelineRoot())
        root->pause();
}

void SpritebuilderBase::resumeAnimation() {
    resume();
    if (stage::Node* root = timelineRoot())
        root->resume();
}

// Lets stop, pause and resume pass over the player's part when no player was handed over.
stage::Node* SpritebuilderBase::timelineRoot() const {
    return m_animationManager ? m_animationManager->rootNode() : nullptr;
}

void SpritebuilderBase::runFullAnimation(const std::string& fileName,
                                         const std::string& animationName) {
    if (fileName.empty())
        return;
    // With this object as the owner, effect names in the nested file are recorded in m_effects
    // here, which is how a record comes to name a node that can leave before this object does.
    stage::Node* root = readSceneFile(fileName, this, TimelineHandover::ToRoot);
    if (!root)
        return;
    auto* nested = dynamic_cast<SpritebuilderBase*>(root);
    if (!nested) {
        // Nothing could ever close it, so it would cover this object for good.
        stage::logError("scene file %s: its root is not a scene-file object; it is not shown",
                        fileName.c_str());
        return;
    }
    nested->registerCloseNoitfy(this, &SpritebuilderBase::freeNode);
    addChild(nested);
    if (!animationName.empty())
        nested->runActionWithName(animationName.c_str(), true);
}

void SpritebuilderBase::registerCloseNoitfy(stage::Object* target, CloseCallback callback) {
    if (!target || !callback)
        return;
    m_closeTarget = target;
    m_closeCallback = callback;
}

void SpritebuilderBase::closeNode(stage::Node*) {
    // The close target may drop its last reference to us while it runs its commands.
    const stage::RefPtr<SpritebuilderBase> keepAlive(this);
    if (m_closeTarget && m_closeCallback)
        (m_closeTarget->*m_closeCallback)();
    // Comes after the call-back, so the target is told while this object is still in the tree. The
    // clean-up also stops the effect waits on the nodes below, which would otherwise call back
    // into this object.
    removeFromParent(stage::Cleanup::Yes);
}

// Takes no argument so that it fits CloseCallback.
void SpritebuilderBase::freeNode() {
    runPendingCommands();
}

void SpritebuilderBase::animationStart(stage::Node*) {
    stage::logDebug("anime start");
    startEffects();
}

// Does not ask which timeline ended: an "End" key in one that no command started resumes the queue
// as well.
void SpritebuilderBase::animationEnd(stage::Node* node) {
    if (!node)
        return;
    runPendingCommands();
}

void SpritebuilderBase::addEffect(const std::string& kind, stage::Node* node, float delaySec) {
    BtnEffect effect{kind, node, delaySec, {}};
    if (node != this)
        effect.keptNode = node;
    // A record with a null node is stored like the others; startEffects passes over it.
    m_effects.push_back(std::move(effect));
}

bool SpritebuilderBase::isThisOrBelow(const stage::Node* node) const {
    // Starts with the node itself, so an effect placed on this object counts as inside. A detached
    // node runs out of parents and gives false.
    for (; node; node = node->parent()) {
        if (node == this)
            return true;
    }
    return false;
}

void SpritebuilderBase::startEffects() {
    // A node that has left the tree below this object (a nested file that closed) leaves its
    // records: its effect would animate nothing on screen, and its wait would call back into
    // this object from a node that this object's removal no longer stops.
    m_effects.erase(std::remove_if(m_effects.begin(), m_effects.end(),
                                   [this](const BtnEffect& effect) {
                                       return effect.node && !isThisOrBelow(effect.node);
                                   }),
                    m_effects.end());
    // By index: an effect step may register further effects.
    for (std::size_t i = 0; i < m_effects.size(); ++i) {
        // A copy, because a step that adds an effect can make the vector move its records, which
        // would leave a reference dangling.
        const BtnEffect effect = m_effects[i];
        if (!effect.node)
            continue;
        // A name outside this chain starts nothing, so a new kind has to be added both here and in
        // kEffectKinds.
        if (effect.name == "BtnEffect") {
            doBtnJellyEffectNode(effect.node, effect.delay);
        } else if (effect.name == "BtnEffectCircle") {
            doBtnJellyEffectNodeCircle(effect.node, effect.delay);
        } else if (effect.name == "NodeFloatAnimation") {
            doFloatEffect(effect.node, effect.delay);
        } else if (effect.name == "NodeRotateAnimation") {
            doRotateEffect(effect.node, effect.delay);
        }
    }
}

void SpritebuilderBase::split(const std::string& text, const std::string& delimiters,
                              std::vector<std::string>& out) {
    std::size_t position = 0;
    while (true) {
        const std::size_t delimiter = text.find_first_of(delimiters, position);
        if (delimiter == std::string::npos) {
            // The rest after the last delimiter; for empty text this is the one empty piece that
            // callers rely on when they take the first element.
            out.push_back(text.substr(position));
            return;
        }
        out.push_back(text.substr(position, delimiter - position));
        // Jumps over the whole run of delimiters. In "ab;;c" the first delimiter is at 2, "ab" is
        // kept, the position moves to 4, and the next turn keeps "c".
        position = text.find_first_not_of(delimiters, delimiter);
        if (position == std::string::npos)
            return;  // the text ends inside the delimiter run
    }
}
