// PageServices: what the browser page does for the host services, the C++ side of
// hosts/web/page/page_services.js. The browser build gets them from browserPageServices();
// tests make their own.
#pragma once

#include <functional>
#include <string>

namespace wingbeat {

struct PageServices {
    // Shares a link: the browser's share sheet where it has one, else the link is copied (and
    // offered to open in a new tab). Returns at once; the page finishes on its own.
    std::function<void(const std::string& url)> shareLink;
    // Shows a titled text in the page's dialog (the leaderboard, tips). Returns at once.
    std::function<void(const std::string& title, const std::string& text)> presentText;
    // Offers `plays` for `priceText` in the page's store dialog; `answer` later receives the
    // plays bought, 0 for no, once, on the main thread. Empty: the run's store answers by
    // itself (a scripted run).
    std::function<void(int plays, const std::string& priceText, std::function<void(int)> answer)>
        offerProduct;
    // The browser's language tag ("en-GB", "zh-CN").
    std::string language;
};

// The calls into the page's script (the browser build only).
PageServices browserPageServices();

}  // namespace wingbeat
