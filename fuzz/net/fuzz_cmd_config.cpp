// "xml/cmd_config.xml" reader: any text yields a table or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "Classes/net/NetConfigXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::map<std::string, std::uint32_t> ids;
    readCmdConfigXml(std::string_view(reinterpret_cast<const char*>(data), size), ids);
    return 0;
}
