// What the HTTP client's two transports share; internal to engine/http. http_client.cpp runs
// the transfers with libcurl on a worker thread, http_client_fetch.cpp (a web page) hands them
// to the browser's fetch; http_client_common.cpp is the client both are behind.
#pragma once

#include <string>
#include <vector>

#include "engine/http/http_client.h"

namespace stage {

class HttpClient::Worker {
  public:
    virtual ~Worker() = default;
    // Sends GET `url` (already routed) and completes it exactly once, on the main thread.
    virtual void submit(std::string url, std::vector<std::string> headerLines,
                        HttpCompletion onDone, HttpOptions options) = 0;
    // Fails what is in flight or queued with kCancelledText, and every later request with
    // kShutDownText.
    virtual void stop() = 0;
};

inline constexpr const char* kCancelledText = "cancelled: the HTTP client shut down";
inline constexpr const char* kShutDownText = "the HTTP client is shut down";

// Hands `response` to `done` at the main thread's next drain. The completion travels inside
// the task, so whatever it captured is released on the main thread.
void completeOnMainThread(HttpCompletion done, HttpResponse response);
// A response that did not arrive, for the reason `errorText`.
HttpResponse failedResponse(std::string errorText);

}  // namespace stage
