// NetManager: the game's HTTP client for its server. Three requests — the server time, the ad
// settings and named commands — each a GET with a JSON content-type header line, answered on
// the main thread; plus the share links the host hands over, and the command-id table.
//
//   NetManager* net = NetManager::getInstance();
//   net->init();                            // the command ids (EvManager::init does this)
//   net->requetServerTime();                // the answer sets MyPlayer's game clock
//   net->sendCmd("getUserInfo", "&uid=7");  // the answer goes to EvManager::responeCmd
//
// Failures are quiet: a failed transfer is logged by the common check, a body that is missing
// or not JSON stores nothing, and no request is retried. Answer bodies are printed to standard
// output. Main thread only; the manager keeps no state between requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Classes/data/SingtonTemplate.h"

namespace stage {
class HttpClient;
struct HttpResponse;
}  // namespace stage

class NetManager : public SingtonTemplate<NetManager> {
  public:
    // Buffer sizes, in bytes, that each kind of answer body is copied into and parsed from. A
    // body must leave room for the terminating zero: one that does not fit is not read at all.
    static constexpr std::size_t kServerTimeBufferBytes = 2000;
    static constexpr std::size_t kAdSettingsBufferBytes = 5000;
    static constexpr std::size_t kCommandBufferBytes = 2418;
    // The server time is taken when it is at most this many seconds ahead of the device clock.
    static constexpr std::int64_t kServerTimeLeadSec = 3599;

    virtual ~NetManager() = default;
    // Reads the command ids (initCmdConfig); true.
    virtual bool init();
    // Reads "xml/cmd_config.xml" into the command-id table; true whatever happened.
    bool initCmdConfig();
    // The id of command `name`; 0 when `name` is null or not in the table.
    std::uint32_t getCmdId(const char* name) const;

    // Sends GET of the server-time URL; the answer reaches responseServerTime.
    void requetServerTime();
    // Sends GET of the ad-settings URL; the answer reaches reseive_sendCmdGetAdString.
    void sendCmdGetAdString();
    // Sends GET "http://" host suffix "/Web/Api.php?method=" cmd data (data unchanged, so it
    // carries further "&name=value" parameters); the answer reaches reseive. 0 when `cmd` is
    // null (nothing is sent), else 1.
    int sendCmd(const char* cmd, const char* data);
    // Copies the host's share links ("strings"."top_url", "share_1") into their settings.
    void saveShareDatas();

    // The common check of every answer: logs the status code, and on a failed transfer the
    // client's error text. The body of a completed transfer, or null.
    static const std::string* onHttpRequestCompleted_(stage::HttpClient* client,
                                                      const stage::HttpResponse* response);
    // Answer handlers (the HTTP client calls them on the main thread).
    // {"timestamp": milliseconds since the epoch} sets MyPlayer::m_baseTime, seconds.
    void responseServerTime(stage::HttpClient* client, const stage::HttpResponse* response);
    // {"method", "status", "data": "<JSON text of the ad settings>"} writes the ad settings; an
    // answer without "data" carries them itself, one whose "data" is not a text carries none.
    void reseive_sendCmdGetAdString(stage::HttpClient* client, const stage::HttpResponse* response);
    // {"method": name, "data": "<JSON text>"} goes to EvManager::responeCmd; a "data" that is
    // missing or not a text goes as the empty text.
    void reseive(stage::HttpClient* client, const stage::HttpResponse* response);

    // Whether a server time of `serverSec` is believable on a device whose clock reads
    // `deviceSec` (both seconds since the epoch): not negative, at most an hour less a second
    // ahead, and within the 32-bit range the game clock is kept in.
    static bool isServerTimeAccepted(std::int64_t serverSec, std::int64_t deviceSec);

  private:
    friend class SingtonTemplate<NetManager>;
    NetManager() = default;

    using AnswerHandler = void (NetManager::*)(stage::HttpClient*, const stage::HttpResponse*);
    void sendRequest(std::string url, AnswerHandler handler);

    std::map<std::string, std::uint32_t> m_cmdIds;
};
