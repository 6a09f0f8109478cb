// "xml/cmd_config.xml": any text yields a table or nothing, never a crash; read by the reader and
// the way the game reads it (NetManager, through FileUtils and readConfigFile), then every name
// the file lists looked up as the dispatcher does.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "Classes/net/NetConfigXml.h"
#include "Classes/net/NetManager.h"
#include "fuzz/net/net_fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    netfuzz::prepareOwnResourceTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::map<std::string, std::uint32_t> ids;
    readCmdConfigXml(std::string_view(reinterpret_cast<const char*>(data), size), ids);
    netfuzz::writeResource("xml/cmd_config.xml", data, size);
    NetManager* net = NetManager::getInstance();
    net->initCmdConfig();
    for (const auto& [name, id] : ids) net->getCmdId(name.c_str());
    return 0;
}
