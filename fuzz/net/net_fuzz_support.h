// What every net fuzz target sets up once: a quiet process (no log lines, answer dumps thrown
// away), the fixture resource tree for the command ids and account keys, a settings store kept
// in memory, and a launched EvManager.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "Classes/net/EvManager.h"
#include "Classes/net/NetManager.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/files/file_utils.h"
#include "engine/http/http_client.h"
#include "engine/settings/settings_store.h"

namespace netfuzz {

inline void prepare() {
    stage::markMainThread();
    stage::setLogSink([](stage::LogLevel, std::string_view) {});
    // The handlers print every body; the fuzzer's own report goes to stderr.
    if (!std::freopen("/dev/null", "w", stdout))
        std::fclose(stdout);
    stage::FileUtils::shared().setResourceRoot(WINGBEAT_NET_FIXTURES);
    // A folder that cannot exist keeps the store in memory: no disk commit per input.
    stage::SettingsStore::shared().open("/dev/null/wingbeat-fuzz");
    EvManager::getInstance()->init();
}

// A completed 200 answer carrying `body`.
inline stage::HttpResponse answer(const unsigned char* data, std::size_t size) {
    stage::HttpResponse response;
    response.statusCode = 200;
    response.succeeded = true;
    response.body.assign(reinterpret_cast<const char*>(data), size);
    return response;
}

}  // namespace netfuzz
