// The host's share data: any text, of any length and nesting, stores links or nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/host/host_classes.h"
#include "engine/host/native_host_table.h"
#include "fuzz/net/net_fuzz_support.h"

namespace {
std::string g_shareData;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    netfuzz::prepare();
    stage::NativeHostTable::shared().setString(stage::kHttpUtilsClass, "loadConfig", [] {
        return std::optional<std::string>(g_shareData);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    g_shareData.assign(reinterpret_cast<const char*>(data), size);
    NetManager::getInstance()->saveShareDatas();
    return 0;
}
