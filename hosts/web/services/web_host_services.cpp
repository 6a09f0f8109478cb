/*
 * Moves the page's callbacks into the desktop host's hooks, so the desktop services present texts,
 * open links and offer the product through the page.
 */
#include "hosts/web/services/web_host_services.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/host/store_product.h"

namespace wingbeat {

void answerHostCallsInThePage(DesktopHostOptions& host, PageServices page) {
    host.presentText = std::move(page.presentText);
    // Every link the game opens is a share link (the game-over panel's share button).
    host.opensLinks = true;
    host.openLink = std::move(page.shareLink);
    // An empty offerProduct leaves the host's own hook in place; wrapping it anyway would give a
    // hook that throws std::bad_function_call when an order is made.
    if (page.offerProduct) {
        host.offerProduct = [offer =
                                 std::move(page.offerProduct)](std::function<void(int)> answer) {
            const stage::StoreProduct& product = stage::kStoreProduct;
            offer(product.plays, product.priceText, std::move(answer));
        };
    }
    host.startProgram = [](const std::vector<std::string>& argv) {
        stage::logError("web host: a browser starts no programs (%s)",
                        argv.empty() ? "" : argv.front().c_str());
        return false;
    };
    host.locale = std::move(page.language);
}

}  // namespace wingbeat
