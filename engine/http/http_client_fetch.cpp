// HttpClient on a web page: every GET goes through the browser's own HTTP stack (emscripten's
// fetch API, an XMLHttpRequest underneath) instead of libcurl, which a page cannot load. The
// browser runs the transfers side by side and calls back on the main thread between frames; the
// completion is then handed on through runOnMainThread, at the start of a tick, as natively.
// The browser follows redirects itself and may ask the server first (a CORS preflight).
#include <emscripten/fetch.h>

#include <cstring>
#include <map>

#include "engine/http/http_client.h"
#include "engine/http/http_transport.h"

namespace stage {
namespace {

// One request in the browser's hands.
struct Transfer {
    HttpCompletion onDone;
    HttpOptions options;
    // The header names and values as the fetch API takes them: name, value, ..., null.
    std::vector<std::string> headerTexts;
    std::vector<const char*> headerPointers;
};

// The transfers the browser runs, keyed by their fetch. Main thread only: a page has no other.
class FetchWorker final : public HttpClient::Worker {
  public:
    ~FetchWorker() override { stop(); }

    void submit(std::string url, std::vector<std::string> headerLines, HttpCompletion onDone,
                HttpOptions options) override {
        if (m_stopping) {
            completeOnMainThread(std::move(onDone), failedResponse(kShutDownText));
            return;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->onDone = std::move(onDone);
        transfer->options = options;
        for (const std::string& line : headerLines) {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            const std::size_t value = line.find_first_not_of(' ', colon + 1);
            transfer->headerTexts.push_back(line.substr(0, colon));
            transfer->headerTexts.push_back(value == std::string::npos ? "" : line.substr(value));
        }
        for (const std::string& text : transfer->headerTexts)
            transfer->headerPointers.push_back(text.c_str());
        transfer->headerPointers.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.requestHeaders = transfer->headerPointers.data();
        attr.timeoutMSecs = options.totalTimeoutSec > 0
                                ? static_cast<unsigned long>(options.totalTimeoutSec * 1000)
                                : 0;
        attr.userData = this;
        attr.onsuccess = &FetchWorker::finished;
        attr.onerror = &FetchWorker::finished;
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
        if (!fetch) {
            completeOnMainThread(std::move(transfer->onDone), failedResponse("the browser refused " + url));
            return;
        }
        m_running.emplace(fetch, std::move(transfer));
    }

    void stop() override {
        m_stopping = true;
        auto running = std::move(m_running);
        m_running.clear();
        for (auto& [fetch, transfer] : running) {
            emscripten_fetch_close(fetch);  // cancels it: no call-back follows
            completeOnMainThread(std::move(transfer->onDone), failedResponse(kCancelledText));
        }
    }

  private:
    static void finished(emscripten_fetch_t* fetch) {
        static_cast<FetchWorker*>(fetch->userData)->finish(fetch);
    }

    void finish(emscripten_fetch_t* fetch) {
        auto found = m_running.find(fetch);
        if (found == m_running.end()) {
            emscripten_fetch_close(fetch);
            return;
        }
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        m_running.erase(found);
        HttpResponse response;
        response.statusCode = fetch->status;
        if (fetch->status == 0) {
            response.errorText = fetch->statusText[0] ? fetch->statusText : "no answer";
        } else if (fetch->numBytes > transfer->options.maxBodyBytes) {
            response = failedResponse("response body is larger than " +
                              std::to_string(transfer->options.maxBodyBytes) + " bytes");
        } else {
            response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
            if (fetch->status < 200 || fetch->status > 299)
                response.errorText = "HTTP status " + std::to_string(fetch->status);
            else
                response.succeeded = true;
        }
        emscripten_fetch_close(fetch);
        completeOnMainThread(std::move(transfer->onDone), std::move(response));
    }

    bool m_stopping = false;
    std::map<emscripten_fetch_t*, std::unique_ptr<Transfer>> m_running;
};

}  // namespace

void HttpClient::initGlobal() {}

HttpClient::HttpClient() : m_worker(std::make_unique<FetchWorker>()) {}

}  // namespace stage
