// The command language of button names and its hold-back queue.
#include <cstddef>

#include "Classes/Base/SceneCommandHooks.h"
#include "Classes/Base/SpritebuilderBase.h"
#include "Classes/data/Global.h"
#include "engine/base/log.h"

namespace {

enum CommandNumber {
    kOtherWord = 0,
    kPlayAnimation = 1,
    kPlayFullAnimation = 2,
    kChangeScene = 3,
    kBuyItemConfirm = 5,
    kReceive = 6,
    kBuyMonster = 7,
    kRestart = 8,
    kShowTable = 9,
    kLevelSelector = 10,
    kChangeMapType = 11,
    kLevelChoose = 12,
    kUseItem = 13,
    kBuyItem = 14,
    kNextLevel = 15,
    kMissionsBonus = 16,
    kMapClose = 17,
    kTestMap = 18,
    kStartChooseLevel = 19,
    kGameStart = 20,
    kBirdFly = 21,
    kShareLink = 22,
    kFBShareLink = 23,
};

struct CommandWord {
    const char* word;
    CommandNumber number;
};

// Words match exactly, case included: "receive" is found, "Receive" is not. No word appears twice,
// so the order of the entries does not matter.
constexpr CommandWord kCommandWords[] = {
    {"playAnimation", kPlayAnimation},
    {"playFullAnimation", kPlayFullAnimation},
    {"ChangeScene", kChangeScene},
    {"BuyItemConfirm", kBuyItemConfirm},
    {"receive", kReceive},
    {"buy_monster", kBuyMonster},
    {"Restart", kRestart},
    {"showTable", kShowTable},
    {"LevelSelector", kLevelSelector},
    {"ChangeMapType", kChangeMapType},
    {"LevelChoose", kLevelChoose},
    {"UseItem", kUseItem},
    {"BuyItem", kBuyItem},
    {"NextLevel", kNextLevel},
    {"MissionsBonus", kMissionsBonus},
    {"MapClose", kMapClose},
    {"TestMap", kTestMap},
    {"StartChooseLevel", kStartChooseLevel},
    {"GameStart", kGameStart},
    {"BirdFly", kBirdFly},
    {"ShareLink", kShareLink},
    {"FBShareLink", kFBShareLink},
};

void shareFromGameLayer(const std::function<void(GameLayer&)>& share, const char* command) {
    GameLayer* layer = Global::getInstance()->m_gameLayer;
    if (!layer)
        return;
    // Calling an empty std::function throws, so the hook is tested first. Without a gameplay layer
    // the command ends earlier and writes no line.
    if (!share) {
        stage::logDebug("command %s: no gameplay layer share hook installed", command);
        return;
    }
    share(*layer);
}

}  // namespace

int SpritebuilderBase::getAnalysisFunType(std::string& word) {
    for (const CommandWord& entry : kCommandWords) {
        if (word == entry.word)
            return entry.number;
    }
    return kOtherWord;
}

bool SpritebuilderBase::runAnalysisFun(std::string& command) {
    std::vector<std::string> parts;
    split(command, "@", parts);
    // "playAnimation@" splits into one part and so counts as having no argument. Where there is
    // one, split leaves at least one entry in `arguments`, which makes arguments[0] valid below. A
    // part after a second "@" is ignored.
    const bool hasArgument = parts.size() >= 2;
    std::vector<std::string> arguments;
    if (hasArgument)
        split(parts[1], ",", arguments);

    switch (getAnalysisFunType(parts[0])) {
        case kPlayAnimation:
            // With no timeline named there is no "End" to wait for, so the next command may run.
            if (!hasArgument)
                return false;
            runAnimation(arguments[0]);
            // Read after the timeline has started, so that it is the number of the new run, which
            // isRunningCommand compares later.
            m_commandTimelineRun = m_animationManager ? m_animationManager->currentRun() : 0;
            return true;
        case kPlayFullAnimation:
            if (!hasArgument)
                return false;
            // "A.ccbi,Open" reads A.ccbi and runs Open on it; "A.ccbi" alone names no timeline.
            runFullAnimation(arguments[0], arguments.size() >= 2 ? arguments[1] : std::string());
            return true;
        case kChangeScene:
            if (hasArgument)
                changeScene(arguments[0]);
            return false;
        case kReceive:
            // This word and the ones down to "BirdFly" reach the screen under a fixed name,
            // without their argument: "Restart" arrives as "game_restart".
            onResolveSelector("farm_collect");
            return false;
        case kBuyMonster:
            onResolveSelector("farm_buy_monster");
            return false;
        case kRestart:
            onResolveSelector("game_restart");
            return false;
        case kNextLevel:
            onResolveSelector("game_next");
            return false;
        case kMapClose:
            onResolveSelector("map_close");
            return false;
        case kTestMap:
            onResolveSelector("TestMap");
            return false;
        case kStartChooseLevel:
            onResolveSelector("startChooseLevel");
            return false;
        case kBirdFly:
            onResolveSelector("BirdFly");
            return false;
        case kChangeMapType:
        case kLevelChoose:
        case kUseItem:
        case kBuyItem:
            // The argument text goes on uncut, commas included: "UseItem@a,b" arrives as "UseItem"
            // and "a,b".
            if (hasArgument)
                onResolveSelector(parts[0], parts[1]);
            return false;
        case kShareLink:
            shareFromGameLayer(sceneCommandHooks().shareLink, "ShareLink");
            return false;
        case kFBShareLink:
            shareFromGameLayer(sceneCommandHooks().shareLink4FB, "FBShareLink");
            return false;
        // Other words, and numbered ones with no case above such as "showTable", do nothing here
        // and do not hold up the queue.
        default:
            return false;
    }
}

void SpritebuilderBase::changeScene(const std::string& target) {
    LoadingContent content;
    if (target == "Home") {
        content = LOADING_CONTENT_HOME;
    } else if (target == "Game") {
        content = LOADING_CONTENT_GAME;
    } else {
        // Leaves before the hook is looked at, so an unknown target writes no line.
        return;
    }
    const auto& start = sceneCommandHooks().startLoadingScene;
    if (!start) {
        stage::logDebug("ChangeScene@%s: no loading screen hook installed", target.c_str());
        return;
    }
    start(content);
}

bool SpritebuilderBase::isRunningCommand() const {
    // If a command started run 7, this is true only while the player still reports 7. The test for
    // 0 keeps "no run" from matching a player that reports 0.
    return m_commandTimelineRun != 0 && m_animationManager &&
           m_animationManager->currentRun() == m_commandTimelineRun;
}

void SpritebuilderBase::controlCallback(stage::Object* sender, stage::ControlEvent) {
    auto* button = dynamic_cast<stage::Node*>(sender);
    if (!button || button->name().empty())
        return;
    if (isRunningCommand()) {
        stage::logDebug("button %s: pressed while \"%s\" still plays; the press is dropped",
                        button->name().c_str(), m_currentAnimation.c_str());
        return;
    }
    // A command may close this object, and a screen may drop it, while the string still runs.
    const stage::RefPtr<SpritebuilderBase> keepAlive(this);
    std::vector<std::string> commands;
    // The pieces are copies, so the loop no longer needs the button once a command has run.
    split(button->name(), ";", commands);
    std::size_t next = 0;
    while (next < commands.size()) {
        // `next` moves on before the answer is tested, so the command that holds the rest back is
        // not queued itself.
        if (runAnalysisFun(commands[next++]))
            break;
    }
    // For "playAnimation@Open;UseItem@story;BirdFly" the loop stops with `next` at 1, and the last
    // two are queued behind commands already waiting. If nothing held back, the range is empty.
    m_pendingCommands.insert(m_pendingCommands.end(),
                             commands.begin() + static_cast<std::ptrdiff_t>(next), commands.end());
}

void SpritebuilderBase::runPendingCommands() {
    const stage::RefPtr<SpritebuilderBase> keepAlive(this);
    while (!m_pendingCommands.empty()) {
        // Taken off the queue before it runs, so a command that leads back into this function
        // cannot run it a second time.
        std::string command = std::move(m_pendingCommands.front());
        m_pendingCommands.erase(m_pendingCommands.begin());
        // What is left stays queued for the next "End" or nested "Close".
        if (runAnalysisFun(command))
            return;
    }
}
