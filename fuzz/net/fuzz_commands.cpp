// Command answers: the envelope through NetManager, and the same bytes as the data text of every
// command the dispatcher knows, then the level results the answer may have written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/net/net_fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    netfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stage::HttpResponse response = netfuzz::answer(data, size);
    NetManager::getInstance()->reseive(nullptr, &response);

    EvManager* ev = EvManager::getInstance();
    const std::string text(response.body.c_str());
    for (const char* method : {"getUserInfo", "buyItem", "getFarmInfo", "collectFarm",
                               "refreshFarm", "getMissionInfo"}) {
        ev->responeCmd(method, text.c_str());
    }
    Db_Info* table = ev->m_dbInfo.get();
    table->setLevelPrefect(4);
    table->getLevelPerfect(4);
    // The farm table only grows; start each input from an empty one.
    table->m_farmMonsters.clear();
    return 0;
}
