// The server-time answer: any body sets the game clock within its window or changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Classes/data/MyPlayer.h"
#include "engine/app/wall_clock.h"
#include "fuzz/net/net_fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    netfuzz::prepare();
    stage::useScriptedWallClock(1'700'000'000.0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::int32_t kUntouched = -7;
    MyPlayer::getInstance()->m_baseTime = kUntouched;
    stage::HttpResponse response = netfuzz::answer(data, size);
    NetManager::getInstance()->responseServerTime(nullptr, &response);
    std::int32_t baseTime = MyPlayer::getInstance()->m_baseTime;
    // Whatever arrived, the clock is either untouched or inside the accepted window.
    if (baseTime != kUntouched && !NetManager::isServerTimeAccepted(baseTime, 1'700'000'000))
        std::abort();
    return 0;
}
