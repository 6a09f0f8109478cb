// EvManager: owns the account table and speaks the server's commands for the rest of the game:
// sends them, and dispatches their answers by command id to the handlers that update the table.
//
//   EvManager* ev = EvManager::getInstance();
//   ev->init();                                  // once at launch: table keys and command ids
//   ev->registerEvCallBack(panel, static_cast<EvManager::EvCallbackSelector>(&Panel::onAccount));
//   ev->sendCmdByUid("getUserInfo", "");         // answer: dealUserInfo, then onAccount(1)
//
// Command ids: 1 user information, 2 purchase, 3 and 5 farm information, 4 farm collection,
// 6 mission information; any other id is ignored. Handlers act on an object root only.
// A layer node so that it can take part in the scene graph; it is never put on screen.
// Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include <rapidjson/document.h>

#include "Classes/data/SingtonTemplate.h"
#include "Classes/net/Db_Info.h"
#include "engine/base/ref_ptr.h"
#include "engine/core/layer.h"

class EvManager : public stage::Layer, public SingtonTemplate<EvManager> {
  public:
    // A member function of the registered target, given the number of the finished step
    // (1: user information arrived).
    using EvCallbackSelector = void (stage::Object::*)(int);

    // Creates the account table, reads the command ids (NetManager::init), then the table's
    // keys (Db_Info::init); true.
    bool init() override;

    // Keeps `target` and `selector` when both are given; otherwise keeps the old pair.
    void registerEvCallBack(stage::Object* target, EvCallbackSelector selector);
    // Calls the registered selector on the registered target with `n`, when there is one.
    void EvCallBack(int n);

    // NetManager::sendCmd; 0 when `cmd` is null, else 1.
    int sendCmd(const char* cmd, const char* data);
    // sendCmd with "&uid=" and the table's user id appended to `data`; 0 when `cmd` is null.
    int sendCmdByUid(const char* cmd, const char* data);
    // Dispatches the answer to command `method`: `data` (a JSON text) goes to the handler of
    // the command's id. Nothing for a null method.
    void responeCmd(const char* method, const char* data);

    // Answer handlers, each given the answer's parsed data.
    // "uid" required: account texts and counts; then EvCallBack(1) in every case.
    void dealUserInfo(const rapidjson::Value& root);
    // "uid" required: gold and item counts after a purchase.
    void userBuy(const rapidjson::Value& root);
    // "uid" required: the flag time and the three missions' status and progress.
    void missionInfo(const rapidjson::Value& root);
    // Monsters 1 to 20 ("monster_N_id", "..._time_over", "..._gold_time_over"); a monster
    // already known keeps its first record.
    void farmInfo(const rapidjson::Value& root);
    // Collecting from the farm changes nothing here.
    void collect_farm(const rapidjson::Value& root);
    // Nothing to check; true.
    bool initGameVer();

    // The account table; null until init().
    stage::RefPtr<Db_Info> m_dbInfo;
    // Kept alive while registered, so a callback never reaches a freed object.
    stage::RefPtr<stage::Object> m_callbackTarget;
    EvCallbackSelector m_callbackSelector = nullptr;

  private:
    friend class SingtonTemplate<EvManager>;
    EvManager() = default;
    ~EvManager() override = default;

    void storeIntegers(const rapidjson::Value& root, std::initializer_list<const char*> keys);
    void storeTexts(const rapidjson::Value& root, std::initializer_list<const char*> keys);
};
