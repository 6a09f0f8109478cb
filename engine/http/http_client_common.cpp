// The HTTP client in front of its transport (http_transport.h): the route, and the process's
// client.
#include <optional>
#include <utility>

#include "engine/base/main_thread.h"
#include "engine/http/http_client.h"
#include "engine/http/http_transport.h"

namespace stage {

void completeOnMainThread(HttpCompletion done, HttpResponse response) {
    runOnMainThread([done = std::move(done), response = std::move(response)] {
        // Calling an empty std::function throws, so a request without a completion just drops its
        // response.
        if (done)
            done(response);
    });
}

HttpResponse failedResponse(std::string errorText) {
    HttpResponse response;
    response.errorText = std::move(errorText);
    return response;
}

HttpClient& HttpClient::shared() {
    static HttpClient* client = new HttpClient;  // never destroyed: see shutdown()
    return *client;
}

HttpClient::~HttpClient() = default;

void HttpClient::get(std::string url, std::vector<std::string> headerLines, HttpCompletion onDone,
                     HttpOptions options) {
    std::optional<std::string> routed;
    {
        // Held only while the URL is worked out, so setRoute() does not wait for a submit.
        std::lock_guard<std::mutex> lock(m_routeMutex);
        routed = m_route.apply(url);
    }
    if (!routed) {
        // Even a refusal answers through a main-thread task, so onDone does not run inside get().
        completeOnMainThread(std::move(onDone), failedResponse(kNoServerText));
        return;
    }
    m_worker->submit(std::move(*routed), std::move(headerLines), std::move(onDone), options);
}

// Later get() calls see the new route; requests already routed keep their URL.
void HttpClient::setRoute(HttpRoute route) {
    std::lock_guard<std::mutex> lock(m_routeMutex);
    m_route = std::move(route);
}

void HttpClient::shutdown() {
    // The stopped worker is kept, so a later routed get() still reaches submit(), which fails it.
    m_worker->stop();
}

}  // namespace stage
