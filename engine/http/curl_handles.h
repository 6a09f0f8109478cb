// Owning handles for libcurl's easy handles, multi handles and header lists, freed through the
// loaded library's functions. Internal to engine/http.
#pragma once

#include <memory>

#include "engine/http/curl_library.h"

namespace stage {

// Borrowed: the library outlives every handle made from it.
struct CurlEasyCleanup {
    const CurlFunctions* curl = nullptr;
    void operator()(CURL* easy) const { curl->easy_cleanup(easy); }
};
struct CurlMultiCleanup {
    const CurlFunctions* curl = nullptr;
    void operator()(CURLM* multi) const { curl->multi_cleanup(multi); }
};
struct CurlHeaderListFree {
    const CurlFunctions* curl = nullptr;
    void operator()(curl_slist* list) const { curl->slist_free_all(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiCleanup>;
using CurlHeaderList = std::unique_ptr<curl_slist, CurlHeaderListFree>;

}  // namespace stage
