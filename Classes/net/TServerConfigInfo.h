// TServerConfigInfo: where the game server is, as "xml/server.xml" gives it. A plain copyable
// record; every request takes a fresh copy of FileManager's.
#pragma once

#include <cstdint>
#include <string>

struct TServerConfigInfo {
    // Host part of the command URL ("games.example.org").
    std::string serverHost;
    // Read from the file, not used.
    std::string reservedText;
    // Put right after the host in the command URL (":8080", "/bird").
    std::string hostSuffix;
    // Read from the file, not used.
    std::int32_t reservedNumber1 = 0;
    std::int32_t reservedNumber2 = 0;
    // Full URL of the ad-settings request.
    std::string adConfigUrl;
    // Full URL of the server-time request.
    std::string serverTimeUrl;
};
