#include "engine/http/curl_library.h"

#include <dlfcn.h>

#include "engine/base/log.h"

namespace stage {
namespace {

// Reads `symbol` into `function`; false when the library lacks it.
template <typename Function>
bool resolve(void* handle, const char* symbol, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, symbol));
    return function != nullptr;
}

std::string dlErrorText() {
    const char* text = ::dlerror();
    return text ? text : "no reason given";
}

}  // namespace

CurlLibrary& CurlLibrary::process() {
    static CurlLibrary* library = new CurlLibrary(kSoname);  // never destroyed: see the header
    return *library;
}

CurlLibrary::CurlLibrary(std::string soname) : m_soname(std::move(soname)) {}

CurlLibrary::~CurlLibrary() {
    if (m_initialised)
        m_functions.global_cleanup();
}

void CurlLibrary::Closer::operator()(void* handle) const {
    ::dlclose(handle);
}

const CurlFunctions* CurlLibrary::load() {
    std::call_once(m_once, [this] {
        open();
        if (!m_loadError.empty()) {
            m_functions = {};
            m_handle.reset();
            logError("http: %s", m_loadError.c_str());
        }
    });
    return m_initialised ? &m_functions : nullptr;
}

void CurlLibrary::open() {
    // Local: the game reaches libcurl only through this table, and its symbols must not stand in
    // for another library's.
    m_handle.reset(::dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!m_handle) {
        m_loadError = "cannot load " + m_soname + ": " + dlErrorText();
        return;
    }
    bool complete = true;
#define STAGE_CURL_RESOLVE(name)                                                 \
    if (complete && !resolve(m_handle.get(), "curl_" #name, m_functions.name)) { \
        m_loadError = m_soname + " lacks curl_" #name ": " + dlErrorText();      \
        complete = false;                                                        \
    }
    STAGE_CURL_FUNCTIONS(STAGE_CURL_RESOLVE)
#undef STAGE_CURL_RESOLVE
    if (!complete)
        return;
    // The first request initialises libcurl while the game's other threads run, which only a
    // thread-safe build allows (7.84 and later report it).
    const curl_version_info_data* version = m_functions.version_info(CURLVERSION_NOW);
    if (!version || !(version->features & CURL_VERSION_THREADSAFE)) {
        m_loadError = m_soname + " " + (version ? version->version : "?") +
                      " cannot be initialised beside other threads (not a thread-safe build)";
        return;
    }
    CURLcode code = m_functions.global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        m_loadError = m_soname + " did not initialise: " + m_functions.easy_strerror(code);
        return;
    }
    m_initialised = true;
}

}  // namespace stage
