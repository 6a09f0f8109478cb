// "xml/server.xml" reader: any text yields a record or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Classes/net/NetConfigXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TServerConfigInfo record;
    readServerConfigXml(std::string_view(reinterpret_cast<const char*>(data), size), record);
    return 0;
}
