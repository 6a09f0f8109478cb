// "xml/server.xml": any text yields a record or nothing, never a crash; read by the reader and
// the way the game reads it (FileManager, through FileUtils and readConfigFile).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Classes/net/FileManager.h"
#include "Classes/net/NetConfigXml.h"
#include "fuzz/net/net_fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    netfuzz::prepareOwnResourceTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TServerConfigInfo record;
    const bool read =
        readServerConfigXml(std::string_view(reinterpret_cast<const char*>(data), size), record);
    netfuzz::writeResource("xml/server.xml", data, size);
    FileManager::getInstance()->initServerConfig();
    // A whole entry is what the game keeps: the last one read, as the reader read it.
    if (read && !record.serverHost.empty() &&
        FileManager::getInstance()->serverConfig().serverHost != record.serverHost)
        std::abort();
    return 0;
}
