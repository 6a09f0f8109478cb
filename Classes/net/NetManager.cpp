/*
 * Sends the game's GET requests and routes each answer to where its data is kept. A request method
 * takes its address from FileManager's server record, and sendRequest ties it to one answer
 * handler. That handler runs the common transfer check, copies the body into a buffer of limited
 * size, parses it, and then writes to MyPlayer, Global or PlayerProfile, or passes a command's
 * answer to EvManager. FileManager must have read its configuration before the first request, and
 * init() must run before command names can be resolved. The share links take a separate path, from
 * a text supplied by PlatformTools.
 */
#include "Classes/net/NetManager.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "Classes/data/ConfigFiles.h"
#include "Classes/data/Global.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/data/PlayerProfile.h"
#include "Classes/net/EvManager.h"
#include "Classes/net/FileManager.h"
#include "Classes/net/NetConfigXml.h"
#include "Classes/net/NetJson.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/app/wall_clock.h"
#include "engine/base/log.h"
#include "engine/http/http_client.h"

namespace {

constexpr const char* kJsonContentTypeLine = "Content-Type: application/json; charset=utf-8";
// Ends in "method=", so the command name has to follow it directly.
constexpr const char* kCommandPath = "/Web/Api.php?method=";
constexpr const char* kNoAnswerMessage = "请求错误。。。";
constexpr std::int64_t kMillisecondsPerSecond = 1000;

// Writes an answer body to the debug log, where the server's answers are looked at.
void dumpBody(const std::string& header, const std::string& body) {
    // The body is passed as an argument rather than as the format, so a percent sign in an answer
    // is printed as it stands. The precision limits the output to the body's length.
    stage::logDebug("%s%.*s", header.c_str(), static_cast<int>(body.size()), body.data());
}

// The header of a dump that gives the body's length in bytes.
std::string sizedDumpHeader(const std::string& body) {
    return "Http Test[" + std::to_string(body.size()) + "], dump data: ";
}

// The body copied into a zero-filled buffer of `bufferBytes`, to be parsed as NUL-terminated
// text; nothing when it does not fit with its terminator, since a cut body is not the answer.
std::optional<std::vector<char>> copyIntoBuffer(const std::string& body, std::size_t bufferBytes) {
    // Equality is refused as well: for a 2000-byte buffer, a body of 1999 bytes fits and one of
    // 2000 would leave no room for the terminator.
    if (body.size() >= bufferBytes) {
        stage::logDebug("answer body of %zu bytes does not fit its %zu-byte buffer", body.size(),
                        bufferBytes);
        return std::nullopt;
    }
    std::vector<char> buffer(bufferBytes, '\0');
    // std::string::copy writes no terminating zero; the zero fill of the buffer supplies it.
    body.copy(buffer.data(), body.size());
    return buffer;
}

// A checked server-time or ad-settings answer, dumped and copied into its buffer; nothing (the
// request-failed line logged when there is no body) when it cannot be used.
std::optional<std::vector<char>> bufferedAnswer(const std::string* body, std::size_t bufferBytes) {
    // Null means that the transfer failed, empty that it completed without content; both end here
    // with the same log line.
    if (!body || body->empty()) {
        stage::logDebug("%s", kNoAnswerMessage);
        return std::nullopt;
    }
    dumpBody(sizedDumpHeader(*body), *body);
    return copyIntoBuffer(*body, bufferBytes);
}

// Parses NUL-terminated `text`; logs the parser's complaint when it is not JSON.
bool parseLoggingErrors(const char* text, rapidjson::Document& document) {
    if (parseJsonText(text, document))
        return true;
    stage::logDebug("GetParseError %s\n", parseErrorText(document));
    return false;
}

std::int64_t deviceClockSec() {
    return stage::wallClockWholeSec();
}

}  // namespace

bool NetManager::init() {
    initCmdConfig();
    return true;
}

bool NetManager::initCmdConfig() {
    // Entries are added to the table without replacing any, so a second read cannot change the id
    // of a name that is already known.
    readConfigFile("xml/cmd_config.xml",
                   [this](const std::string& xml) { return readCmdConfigXml(xml, m_cmdIds); });
    return true;
}

std::uint32_t NetManager::getCmdId(const char* name) const {
    if (!name)
        return 0;
    // 0 doubles as "unknown": EvManager has no handler for it, so such an answer is ignored.
    auto found = m_cmdIds.find(name);
    return found == m_cmdIds.end() ? 0 : found->second;
}

void NetManager::requetServerTime() {
    sendRequest(FileManager::getInstance()->serverConfig().serverTimeUrl,
                &NetManager::responseServerTime);
}

void NetManager::sendCmdGetAdString() {
    sendRequest(FileManager::getInstance()->serverConfig().adConfigUrl,
                &NetManager::reseive_sendCmdGetAdString);
}

int NetManager::sendCmd(const char* cmd, const char* data) {
    if (!cmd)
        return 0;
    TServerConfigInfo server = FileManager::getInstance()->serverConfig();
    // Command "getUserInfo" with data "&uid=7" gives a URL ending in
    // "/Web/Api.php?method=getUserInfo&uid=7". Nothing is escaped here, so `cmd` and `data` must
    // already be fit for a URL.
    std::string url = "http://" + server.serverHost + server.hostSuffix + kCommandPath + cmd;
    if (data)
        url += data;
    sendRequest(std::move(url), &NetManager::reseive);
    // 1 says only that the request was handed to the HTTP client, not that it succeeded.
    return 1;
}

// Each request carries its own handler inside its completion, so requests that overlap do not get
// each other's answers.
void NetManager::sendRequest(std::string url, AnswerHandler handler) {
    // The manager is never destroyed, so the completion may keep a plain pointer to it.
    stage::HttpClient::shared().get(std::move(url), {kJsonContentTypeLine},
                                    [this, handler](const stage::HttpResponse& response) {
                                        (this->*handler)(&stage::HttpClient::shared(), &response);
                                    });
}

const std::string* NetManager::onHttpRequestCompleted_(stage::HttpClient* client,
                                                       const stage::HttpResponse* response) {
    if (!response)
        return nullptr;
    stage::logDebug("response code: %ld", response->statusCode);
    // Only this flag decides; the status code is logged but not tested.
    if (!response->succeeded) {
        stage::logDebug("response failed");
        stage::logDebug("error buffer: %s", response->errorText.c_str());
        return nullptr;
    }
    // Points into the response, so a handler must copy what it wants to keep beyond the response's
    // life.
    return &response->body;
}

// With a device clock of 1000000, a server time of 1003599 is accepted and 1003600 is refused. A
// server time behind the device clock passes however old it is, down to 0.
bool NetManager::isServerTimeAccepted(std::int64_t serverSec, std::int64_t deviceSec) {
    // Compared in 64 bits: narrowing first would let a far-future time wrap into the window.
    return serverSec >= 0 && serverSec <= deviceSec + kServerTimeLeadSec &&
           serverSec <= std::numeric_limits<std::int32_t>::max();
}

void NetManager::responseServerTime(stage::HttpClient* client,
                                    const stage::HttpResponse* response) {
    auto buffer = bufferedAnswer(onHttpRequestCompleted_(client, response), kServerTimeBufferBytes);
    if (!buffer)
        return;
    rapidjson::Document document;
    if (!parseLoggingErrors(buffer->data(), document) || !document.IsObject())
        return;
    const rapidjson::Value* timestamp = findJsonMember(document, "timestamp");
    // Milliseconds since the epoch, such as 1700000000000, exceed 32 bits, so jsonIntMember would
    // find nothing here.
    if (!timestamp || !timestamp->IsInt64())
        return;
    // Whole-number division drops the fraction: 1700000000999 becomes 1700000000.
    std::int64_t serverSec = timestamp->GetInt64() / kMillisecondsPerSecond;
    if (!isServerTimeAccepted(serverSec, deviceClockSec()))
        return;
    // The check above has limited the value to the 32-bit range, so the cast keeps it exact.
    MyPlayer::getInstance()->m_baseTime = static_cast<std::int32_t>(serverSec);
}

void NetManager::reseive_sendCmdGetAdString(stage::HttpClient* client,
                                            const stage::HttpResponse* response) {
    auto buffer = bufferedAnswer(onHttpRequestCompleted_(client, response), kAdSettingsBufferBytes);
    if (!buffer)
        return;
    rapidjson::Document document;
    if (!parseLoggingErrors(buffer->data(), document))
        return;
    // Only the presence of "method" is tested; its value is not compared with anything.
    if (!findJsonMember(document, "method"))
        return;
    // The status is logged and decides nothing: the settings are read whatever it says.
    stage::logDebug("%d", jsonIntMember(document, "status").value_or(0));

    if (const rapidjson::Value* data = findJsonMember(document, "data")) {
        // The settings travel as a JSON text inside a JSON string; anything else is no answer.
        if (!data->IsString())
            return;
        std::string inner(data->GetString(), data->GetStringLength());
        rapidjson::Document settings;
        if (!parseLoggingErrors(inner.c_str(), settings))
            return;
        // After the swap `document` holds the inner settings, so the code below reads both answer
        // shapes the same way. The old contents move to `settings` and are freed at the end of
        // this block, so `data` must not be used after it.
        document.Swap(settings);
    }
    if (!document.IsObject())
        return;
    // Set for any object that gets this far, even an empty one, and before the individual settings
    // are saved.
    Global::getInstance()->m_adDataLoaded = true;

    // The ad-network keys are accepted and have no effect here: the host holds its own.
    const auto flag = [&](const char* name, void (*save)(bool)) {
        // A missing or non-integer member keeps the saved setting. JSON true is not an integer, so
        // flags have to arrive as numbers: 0 is off and any other value is on.
        if (auto value = jsonIntMember(document, name))
            save(*value != 0);
    };
    const auto text = [&](const char* name, void (*save)(const char*)) {
        // An empty string counts as a value and is saved; only a missing or non-string member is
        // skipped.
        if (auto value = jsonStringMember(document, name))
            save(value->c_str());
    };
    const auto number = [&](const char* name, void (*save)(int)) {
        if (auto value = jsonIntMember(document, name))
            save(*value);
    };
    flag("ad_start", &PlayerProfile::saveAdStart);
    flag("ad_pause", &PlayerProfile::saveAdPause);
    flag("ad_exit", &PlayerProfile::saveAdExit);
    text("assess_url", &PlayerProfile::saveAssessUrl);
    text("more_url", &PlayerProfile::saveMoreUrl);
    text("visit_url", &PlayerProfile::saveVisitUrl);
    number("is_show_admob", &PlayerProfile::saveIsAdmob);
    number("is_show_cb", &PlayerProfile::saveIsCb);
    number("show_admob_per", &PlayerProfile::saveAdmobPer);
    number("show_cb_per", &PlayerProfile::saveCbPer);
}

void NetManager::reseive(stage::HttpClient* client, const stage::HttpResponse* response) {
    const std::string* body = onHttpRequestCompleted_(client, response);
    // Unlike bufferedAnswer, this path adds no log line for a missing or empty body.
    if (!body || body->empty())
        return;
    dumpBody("Http Test, dump data: ", *body);
    auto buffer = copyIntoBuffer(*body, kCommandBufferBytes);
    if (!buffer)
        return;
    rapidjson::Document document;
    if (!parseJsonText(buffer->data(), document))
        return;
    // Without a method name there is nothing to dispatch by, so the answer is dropped.
    auto method = jsonStringMember(document, "method");
    if (!method)
        return;
    // "data" must be a JSON text inside a string. If it is a nested object instead, the handler
    // gets an empty text and so a null root, yet it is still called, which lets dealUserInfo make
    // its callback.
    std::string data = jsonStringMember(document, "data").value_or(std::string());
    EvManager::getInstance()->responeCmd(method->c_str(), data.c_str());
}

void NetManager::saveShareDatas() {
    std::string shareData = PlatformTools::loadConfig();
    if (shareData.empty())
        return;
    rapidjson::Document document;
    if (!parseLoggingErrors(shareData.c_str(), document))
        return;
    const rapidjson::Value* strings = findJsonMember(document, "strings");
    // Leaving here also skips "share_1", although that member sits at the top level and not in
    // "strings".
    if (!strings)
        return;
    if (auto topUrl = jsonStringMember(*strings, "top_url")) {
        // This is the same setting that "assess_url" of the ad settings writes, so whichever
        // arrives later wins.
        PlayerProfile::saveAssessUrl(topUrl->c_str());
    }
    if (auto share = jsonStringMember(document, "share_1")) {
        PlayerProfile::saveFBShareUrl(share->c_str());
    }
}
