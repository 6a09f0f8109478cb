// libcurl, loaded with dlopen when the first request is to be sent. Internal to engine/http.
//
// The game links no libcurl: it brings a few dozen libraries of its own (TLS, Kerberos, LDAP,
// SSH, ...) whose loading would cost every start-up, while a run that names no server sends
// nothing. The first transfer loads the library and runs curl_global_init, once, from whichever
// thread gets there first; every later one reuses the table.
//
//   const CurlFunctions* curl = CurlLibrary::process().load();
//   if (!curl) fail(CurlLibrary::process().loadError());
//   CURL* easy = curl->easy_init();
#pragma once

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>

namespace stage {

// Every libcurl function the client calls, each typed from curl/curl.h. Listed once here, so the
// table and its loader cannot disagree.
// clang-format off
#define STAGE_CURL_FUNCTIONS(X)                                                       \
    X(global_init) X(global_cleanup) X(version_info)                                  \
    X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror)      \
    X(slist_append) X(slist_free_all)                                                 \
    X(multi_init) X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle)         \
    X(multi_perform) X(multi_poll) X(multi_wakeup) X(multi_info_read) X(multi_strerror)
// clang-format on

// The loaded functions: `easy_init` is curl_easy_init, and so on.
struct CurlFunctions {
#define STAGE_CURL_MEMBER(name) decltype(&curl_##name) name = nullptr;
    STAGE_CURL_FUNCTIONS(STAGE_CURL_MEMBER)
#undef STAGE_CURL_MEMBER
};

class CurlLibrary {
  public:
    // The shared object the packages install (libcurl4; also what libcurl4-openssl-dev links).
    static constexpr const char* kSoname = "libcurl.so.4";

    // The process's libcurl, by kSoname. Never destroyed, like the shared client that uses it,
    // so libcurl stays loaded and initialised until the process ends.
    static CurlLibrary& process();

    // Loads nothing yet: `soname` is opened by the first load().
    explicit CurlLibrary(std::string soname);
    // Runs curl_global_cleanup and closes the library, if load() succeeded. Every handle made
    // from the functions must be gone.
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    // The functions, loading and initialising the library on the first call (any thread; the
    // others wait for it). Null when it cannot be loaded, lacks a function or does not
    // initialise; the first call then logs one error line with loadError().
    const CurlFunctions* load();
    // Why load() returned null ("cannot load libcurl.so.4: ..."); empty otherwise. Valid once
    // load() has returned.
    const std::string& loadError() const { return m_loadError; }

  private:
    struct Closer {
        void operator()(void* handle) const;
    };
    void open();

    std::string m_soname;
    std::once_flag m_once;
    std::unique_ptr<void, Closer> m_handle;
    CurlFunctions m_functions;
    bool m_initialised = false;
    std::string m_loadError;
};

}  // namespace stage
