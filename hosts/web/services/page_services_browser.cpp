// The host services' calls into the page's script (hosts/web/page/page_services.js), and the
// one call back: the store dialog's answer.
#include <emscripten/emscripten.h>

#include <map>
#include <utility>

#include "hosts/web/services/page_services.h"

// The page's answer to the store offer `offerId`: the plays bought, 0 for no. Called from the
// page's script on the main thread (the browser has no other for it).
extern "C" EMSCRIPTEN_KEEPALIVE void wingbeatStoreAnswer(int offerId, int plays);

// The page's script, called from C++ (EM_JS functions have C linkage: outside any namespace).
// clang-format off
EM_JS(void, pageShareLink, (const char* url), {
    wingbeatPage.shareLink(UTF8ToString(url));
});

EM_JS(void, pagePresentText, (const char* title, const char* text), {
    wingbeatPage.presentText(UTF8ToString(title), UTF8ToString(text));
});

EM_JS(void, pageOfferProduct, (int offerId, int plays, const char* priceText), {
    wingbeatPage.offerProduct(plays, UTF8ToString(priceText))
        .then((bought) => Module._wingbeatStoreAnswer(offerId, bought));
});

// Writes the browser's language tag, cut to `size` - 1 bytes, into `buffer`.
EM_JS(void, pageLanguage, (char* buffer, int size), {
    stringToUTF8(navigator.language || "", buffer, size);
});
// clang-format on

namespace wingbeat {
namespace {

// A language tag is short ("zh-Hant-TW"); longer ones are cut.
constexpr int kLanguageTagBytes = 64;

// Offers the page has not answered yet, by id.
std::map<int, std::function<void(int)>>& openOffers() {
    static std::map<int, std::function<void(int)>> offers;
    return offers;
}

}  // namespace

PageServices browserPageServices() {
    PageServices calls;
    calls.shareLink = [](const std::string& url) { pageShareLink(url.c_str()); };
    calls.presentText = [](const std::string& title, const std::string& text) {
        pagePresentText(title.c_str(), text.c_str());
    };
    calls.offerProduct = [](int plays, const std::string& priceText,
                            std::function<void(int)> answer) {
        static int nextOfferId = 1;
        const int offerId = nextOfferId++;
        openOffers().emplace(offerId, std::move(answer));
        pageOfferProduct(offerId, plays, priceText.c_str());
    };
    char language[kLanguageTagBytes] = "";
    pageLanguage(language, kLanguageTagBytes);
    calls.language = language;
    return calls;
}

}  // namespace wingbeat

extern "C" void wingbeatStoreAnswer(int offerId, int plays) {
    auto& offers = wingbeat::openOffers();
    auto offer = offers.find(offerId);
    if (offer == offers.end())
        return;
    std::function<void(int)> answer = std::move(offer->second);
    offers.erase(offer);
    answer(plays);
}
