#include "hosts/web/services/web_host_services.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/host/store_product.h"

namespace wingbeat {

std::unique_ptr<DesktopHostServices> installWebHostServices(WebHostOptions options) {
    DesktopHostOptions host;
    host.dataDir = std::move(options.dataDir);
    host.configFile = std::move(options.configFile);
    host.purchaseReceiver = std::move(options.purchaseReceiver);
    host.presentText = options.page.presentText;
    // Every link the game opens is a share link (the game-over panel's share button).
    host.opensLinks = true;
    host.openLink = options.page.shareLink;
    if (options.storeAsksThePlayer) {
        host.offerProduct = [offer = options.page.offerProduct](std::function<void(int)> answer) {
            const stage::StoreProduct& product = stage::kStoreProduct;
            offer(product.plays, product.priceText, std::move(answer));
        };
    }
    host.startProgram = [](const std::vector<std::string>& argv) {
        stage::logError("web host: a browser starts no programs (%s)",
                        argv.empty() ? "" : argv.front().c_str());
        return false;
    };
    host.locale = options.page.language;
    return DesktopHostServices::install(std::move(host));
}

}  // namespace wingbeat
