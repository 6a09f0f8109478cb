#include "engine/http/http_client.h"

#include <signal.h>  // sigaction
#include <cmath>
#include <csignal>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/http/curl_handles.h"
#include "engine/http/http_transport.h"

namespace stage {
namespace {

// How long the worker sleeps with nothing to do; new requests and shutdown wake it at once.
constexpr int kIdlePollMs = 1000;
// Only plain and secure HTTP: a URL from a server answer must not reach file://, ftp:// etc.
constexpr const char* kAllowedProtocols = "http,https";

long secondsToMs(double seconds) {
    return seconds > 0 ? std::lround(seconds * 1000.0) : 0;
}

// One request, from get() to its completion. Owned by the queue, then by the worker.
struct Transfer {
    std::string url;
    std::vector<std::string> headerLines;
    HttpCompletion onDone;
    HttpOptions options;
    CurlHeaderList headers;
    // Declared after `headers`: cleaned up first, while the header list it points at lives.
    CurlEasy easy;
    HttpResponse response;
    bool bodyTooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Hands the result to the main thread (the completion travels inside the task); the curl
// handles die here, on the worker.
void complete(std::unique_ptr<Transfer> transfer) {
    completeOnMainThread(std::move(transfer->onDone), std::move(transfer->response));
}

void fail(std::unique_ptr<Transfer> transfer, std::string errorText) {
    transfer->response = failedResponse(std::move(errorText));
    complete(std::move(transfer));
}

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (bytes > transfer->options.maxBodyBytes - transfer->response.body.size()) {
        transfer->bodyTooLarge = true;
        return 0;  // anything but `bytes` aborts the transfer
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

// Sets up the easy handle of `transfer`; false when libcurl refused an option.
bool configure(const CurlFunctions& curl, Transfer& transfer) {
    transfer.easy = CurlEasy(curl.easy_init(), {&curl});
    if (!transfer.easy)
        return false;
    transfer.headers = CurlHeaderList(nullptr, {&curl});
    for (const std::string& line : transfer.headerLines) {
        curl_slist* grown = curl.slist_append(transfer.headers.get(), line.c_str());
        if (!grown)
            return false;
        transfer.headers.release();
        transfer.headers.reset(grown);
    }
    CURL* easy = transfer.easy.get();
    CURLcode code = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK)
            code = curl.easy_setopt(easy, option, value);
    };
    set(CURLOPT_URL, transfer.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    // Signals for DNS time-outs would hit whichever thread; the process ignores SIGPIPE instead.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_HTTPHEADER, transfer.headers.get());
    set(CURLOPT_CONNECTTIMEOUT_MS, secondsToMs(transfer.options.connectTimeoutSec));
    set(CURLOPT_TIMEOUT_MS, secondsToMs(transfer.options.totalTimeoutSec));
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.options.maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, appendBody);
    set(CURLOPT_WRITEDATA, &transfer);
    set(CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    set(CURLOPT_PRIVATE, &transfer);
    if (code != CURLE_OK) {
        logError("http: cannot set up GET %s: %s", transfer.url.c_str(), curl.easy_strerror(code));
        return false;
    }
    return true;
}

// The worker thread and what it shares with the callers: the queue, the stop flag and the
// multi handle, under one mutex. Everything else (the running transfers) belongs to the worker
// thread alone.
class CurlWorker final : public HttpClient::Worker {
  public:
    explicit CurlWorker(CurlLibrary& library) : m_library(library) {}

    ~CurlWorker() override { stop(); }

    void submit(std::string url, std::vector<std::string> headerLines, HttpCompletion onDone,
                HttpOptions options) override {
        auto transfer = std::make_unique<Transfer>();
        transfer->url = std::move(url);
        transfer->headerLines = std::move(headerLines);
        transfer->onDone = std::move(onDone);
        transfer->options = options;
        std::string refusal;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping) {
                refusal = kShutDownText;
            } else if (!startCurl()) {
                refusal = m_unavailableText;
            } else {
                m_queued.push_back(std::move(transfer));
                if (!m_thread.joinable())
                    m_thread = std::thread(&CurlWorker::run, this);
                m_curl->multi_wakeup(m_multi.get());
                return;
            }
        }
        fail(std::move(transfer), std::move(refusal));
    }

    void stop() override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            if (m_multi)
                m_curl->multi_wakeup(m_multi.get());
        }
        if (m_thread.joinable())
            m_thread.join();
        // Closes the connections curl keeps alive, so servers see the client go.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_multi.reset();
    }

  private:
    // Loads libcurl and makes the multi handle with the first request, under the lock; false
    // (with m_unavailableText saying why) when either fails, now or before. The load runs on the
    // thread that sends, before the worker exists: a load still running on a thread of its own
    // when the process exits would race the exit's clean-up of the libraries it touches.
    bool startCurl() {
        if (m_multi)
            return true;
        if (!m_unavailableText.empty())
            return false;
        const CurlFunctions* curl = m_library.load();
        if (!curl) {
            m_unavailableText = m_library.loadError();
            return false;
        }
        m_multi = CurlMulti(curl->multi_init(), {curl});
        if (!m_multi) {
            m_unavailableText = "libcurl made no multi handle";
            return false;
        }
        m_curl = curl;
        return true;
    }

    void run() {
        for (;;) {
            std::deque<std::unique_ptr<Transfer>> arrived;
            bool stopping;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                arrived.swap(m_queued);
                stopping = m_stopping;
            }
            if (stopping) {
                for (auto& transfer : arrived) fail(std::move(transfer), kCancelledText);
                cancelRunning();
                return;
            }
            for (auto& transfer : arrived) begin(std::move(transfer));
            int running = 0;
            m_curl->multi_perform(m_multi.get(), &running);
            collectFinished();
            m_curl->multi_poll(m_multi.get(), nullptr, 0, kIdlePollMs, nullptr);
        }
    }

    void begin(std::unique_ptr<Transfer> transfer) {
        if (!configure(*m_curl, *transfer)) {
            fail(std::move(transfer), "cannot set up the request");
            return;
        }
        CURLMcode code = m_curl->multi_add_handle(m_multi.get(), transfer->easy.get());
        if (code != CURLM_OK) {
            fail(std::move(transfer), m_curl->multi_strerror(code));
            return;
        }
        CURL* easy = transfer->easy.get();
        m_running.emplace(easy, std::move(transfer));
    }

    void collectFinished() {
        int left = 0;
        while (CURLMsg* message = m_curl->multi_info_read(m_multi.get(), &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            finish(message->easy_handle, message->data.result);
        }
    }

    void finish(CURL* easy, CURLcode result) {
        auto found = m_running.find(easy);
        if (found == m_running.end())
            return;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        m_running.erase(found);
        m_curl->multi_remove_handle(m_multi.get(), easy);

        HttpResponse& response = transfer->response;
        m_curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
        if (result != CURLE_OK) {
            response.body.clear();
            if (transfer->bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                response.errorText = "response body is larger than " +
                                     std::to_string(transfer->options.maxBodyBytes) + " bytes";
            } else if (transfer->errorBuffer[0] != '\0') {
                response.errorText = transfer->errorBuffer;
            } else {
                response.errorText = m_curl->easy_strerror(result);
            }
        } else if (response.statusCode < 200 || response.statusCode > 299) {
            response.errorText = "HTTP status " + std::to_string(response.statusCode);
        } else {
            response.succeeded = true;
        }
        complete(std::move(transfer));
    }

    void cancelRunning() {
        for (auto& [easy, transfer] : m_running) {
            m_curl->multi_remove_handle(m_multi.get(), easy);
            fail(std::move(transfer), kCancelledText);
        }
        m_running.clear();
    }

    // Borrowed: the library outlives the client (the process's is never destroyed).
    CurlLibrary& m_library;
    std::mutex m_mutex;
    // Set with the first request, under the lock, before the worker starts. The worker uses them
    // without the lock (they live until it is joined); other threads only under the lock, for
    // curl_multi_wakeup, the one multi call that is safe from any thread.
    const CurlFunctions* m_curl = nullptr;
    CurlMulti m_multi;
    // Why no request can be sent (libcurl did not load); empty while it can.
    std::string m_unavailableText;
    std::deque<std::unique_ptr<Transfer>> m_queued;
    bool m_stopping = false;
    std::thread m_thread;
    // Worker thread only.
    std::map<CURL*, std::unique_ptr<Transfer>> m_running;
};

}  // namespace

void HttpClient::initGlobal() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A host that already handles SIGPIPE keeps its handler: a JVM ignores the signal in
        // its own handler and reports a replaced one as a fault.
        struct sigaction current {};
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
            current.sa_handler == SIG_DFL) {
            std::signal(SIGPIPE, SIG_IGN);
        }
    });
}

HttpClient::HttpClient() : HttpClient(CurlLibrary::process()) {}

HttpClient::HttpClient(CurlLibrary& curl) {
    initGlobal();
    m_worker = std::make_unique<CurlWorker>(curl);
}

}  // namespace stage
