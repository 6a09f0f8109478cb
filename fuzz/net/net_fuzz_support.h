// What every net fuzz target sets up once: a quiet process (no log lines, answer dumps thrown
// away), the fixture resource tree for the command ids and account keys, a settings store kept
// in memory, and a launched EvManager. The two XML readers' targets use a resource tree of their
// own instead, into which each input is written as the file the game reads.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// A resource tree of this process's own, removed at exit, as the resource root; quiet logs.
inline void prepareOwnResourceTree() {
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("wingbeat-fuzz-net-" + std::to_string(::getpid()));
    stage::markMainThread();
    stage::setLogSink([](stage::LogLevel, std::string_view) {});
    std::filesystem::create_directories(root / "xml");
    stage::FileUtils::shared().setResourceRoot(root.string());
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
}

// Writes the input as the resource `name` of that tree.
inline void writeResource(const char* name, const unsigned char* data, std::size_t size) {
    std::ofstream(std::filesystem::path(stage::FileUtils::shared().resourceRoot()) / name,
                  std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
