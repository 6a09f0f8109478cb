/*
 * Turns a store's text answer into a play count and carries it to the game's handler. Parsing
 * touches no shared state, so it can run wherever the answer arrives. The handler slot is reached
 * only by the setter, which requires the main thread, and by the delivery task, which runs there.
 * The task looks the handler up when it runs, so a result goes to the handler installed then, not
 * at delivery.
 */
#include "engine/host/purchase_channel.h"

#include <algorithm>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"

namespace stage {
namespace {

// An answer is logged cut to this many bytes: the text comes from outside.
constexpr std::size_t kLoggedAnswerBytes = 200;

// Set and read on the main thread only.
PurchaseHandler& handler() {
    static PurchaseHandler* installed = new PurchaseHandler;  // never destroyed: tasks may run
    return *installed;                                        // during exit
}

PurchaseResult unreadable(const std::string& why, std::string_view json) {
    // The view need not end in a null, so the precision bounds the read; 5000 bytes log as 200.
    logDebug("purchase result: %s; it buys nothing: %.*s", why.c_str(),
             static_cast<int>(std::min(json.size(), kLoggedAnswerBytes)), json.data());
    return {};
}

}  // namespace

PurchaseResult readPurchaseResult(std::string_view json) {
    if (json.empty())
        return unreadable("no text", json);
    rapidjson::Document document;
    // Text after the object is an error too: {"itemCount": 3} x does not parse.
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (document.HasParseError()) {
        return unreadable("not JSON at offset " + std::to_string(document.GetErrorOffset()) + " (" +
                              rapidjson::GetParseError_En(document.GetParseError()) + ")",
                          json);
    }
    // The type test comes first because HasMember asserts on a value that is not an object.
    if (!document.IsObject() || !document.HasMember("itemCount"))
        return unreadable("no \"itemCount\" in an object", json);
    const rapidjson::Value& itemCount = document["itemCount"];
    // 3.0, "3" and 2147483648 all fail IsInt, which must pass before GetInt may be called.
    if (!itemCount.IsInt() || itemCount.GetInt() < 0)
        return unreadable("\"itemCount\" is no 32-bit whole number of 0 or more", json);
    return {itemCount.GetInt()};
}

void setPurchaseHandler(PurchaseHandler newHandler) {
    requireMainThread("setPurchaseHandler");
    handler() = std::move(newHandler);
}

void deliverPurchase(PurchaseResult result) {
    runOnMainThread([result] {
        // A copy: the handler may install another while it runs.
        const PurchaseHandler installed = handler();
        // Calling an empty std::function would throw std::bad_function_call.
        if (!installed) {
            logError("purchase channel: no handler installed; dropped a store's answer (%s)",
                     result.plays ? (std::to_string(*result.plays) + " plays").c_str()
                                  : "nothing usable");
            return;
        }
        installed(result);
    });
}

}  // namespace stage
