// The ad-settings answer, outer envelope and inner settings text alike.
#include <cstddef>
#include <cstdint>

#include "Classes/data/Global.h"
#include "fuzz/net/net_fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    netfuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Global is one instance for the whole process, so the flag is cleared before each answer;
    // otherwise a value left by an earlier input would carry over.
    Global::getInstance()->m_adDataLoaded = false;
    stage::HttpResponse response = netfuzz::answer(data, size);
    NetManager::getInstance()->reseive_sendCmdGetAdString(nullptr, &response);
    return 0;
}
