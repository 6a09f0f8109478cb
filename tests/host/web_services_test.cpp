/*
 * Checks the desktop services as a web page uses them, with the page's callbacks replaced by
 * recorders. The fixture fills in desktop options, lets answerHostCallsInThePage redirect them to
 * the page, and installs the ordinary desktop services from the result. Host calls then show up as
 * shared links, dialog texts or store offers, while scores still go to a file in the data folder.
 * A purchase stays open until the test calls the stored answer.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/host/host_bridge.h"
#include "engine/host/host_classes.h"
#include "engine/host/store_product.h"
#include "hosts/desktop/services/local_leaderboard.h"
#include "hosts/web/services/web_host_services.h"

namespace wingbeat {
namespace {

namespace fs = std::filesystem;
using stage::kHostActivityClass;

// The page as the services see it: every call recorded, the store's answer held for the test.
class WebServicesTest : public ::testing::Test {
  protected:
    // The folder is removed but not created, so every test starts without one, as on a first
    // visit, and the services have to make it.
    WebServicesTest()
        : dataDir(fs::temp_directory_path() /
                  ("wingbeat-web-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(dataDir);
    }
    ~WebServicesTest() override { fs::remove_all(dataDir); }

    // The services as a page's session installs them; a scripted run's page has no store
    // dialog.
    std::unique_ptr<DesktopHostServices> install(std::string language = "en-GB",
                                                 bool storeAsksThePlayer = true) {
        DesktopHostOptions host;
        host.dataDir = dataDir;
        host.configFile = fs::path(WINGBEAT_SOURCE_DIR) / "hosts/desktop/services/host_config.json";
        // The promise can be set once, so a test may complete one purchase at most.
        host.purchaseReceiver = [this](const stage::PurchaseResult& result) {
            purchases.set_value(result);
        };
        PageServices page;
        page.shareLink = [this](const std::string& url) { shared.push_back(url); };
        page.presentText = [this](const std::string& title, const std::string& text) {
            presented.push_back(title + ": " + text);
        };
        // Leaving offerProduct unset is what makes a scripted run: the store then grants its
        // product without asking.
        if (storeAsksThePlayer) {
            page.offerProduct = [this](int plays, const std::string& price,
                                       std::function<void(int)> answer) {
                offers.push_back(std::to_string(plays) + " for " + price);
                storeAnswer = std::move(answer);
            };
        }
        page.language = std::move(language);
        // Has to come before the install, which takes the options as they are at that moment and
        // moves them away.
        answerHostCallsInThePage(host, std::move(page));
        return DesktopHostServices::install(std::move(host));
    }

    fs::path dataDir;
    std::vector<std::string> shared;
    std::vector<std::string> presented;
    std::vector<std::string> offers;
    // Empty until the store has made an offer, so a test checks offers before calling it.
    std::function<void(int)> storeAnswer;
    std::promise<stage::PurchaseResult> purchases;
};

// The page gets links after the same check as on the desktop: the second has another scheme, the
// third contains quotes and angle brackets.
TEST_F(WebServicesTest, TheGamesShareLinkGoesToThePageAndOtherLinksNowhere) {
    auto services = install();
    for (const char* url : {"https://example.org/wingbeat/rate", "javascript:alert(1)",
                            "https://example.org/\"><script>"}) {
        stage::callHostVoidWithString(kHostActivityClass, "requestUrl", url);
    }
    EXPECT_EQ(shared, std::vector<std::string>{"https://example.org/wingbeat/rate"});
}

TEST_F(WebServicesTest, TheStoreDialogOffersTheOneProductAndItsAnswerIsReported) {
    auto services = install();
    stage::callHostVoid(kHostActivityClass, "createProductOrder");
    const stage::StoreProduct& product = stage::kStoreProduct;
    ASSERT_EQ(offers, std::vector<std::string>{std::to_string(product.plays) + " for " +
                                               product.priceText});
    std::future<stage::PurchaseResult> reported = purchases.get_future();
    // Nothing may be reported while the dialog is open; the short wait gives an early report time
    // to show up.
    EXPECT_EQ(reported.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    storeAnswer(product.plays);
    EXPECT_EQ(reported.get().plays, product.plays);
}

TEST_F(WebServicesTest, AScriptedRunsStoreSaysYesWithoutADialog) {
    auto services = install("en-GB", false);
    stage::callHostVoid(kHostActivityClass, "createProductOrder");
    EXPECT_TRUE(offers.empty());
    EXPECT_EQ(purchases.get_future().get().plays, stage::kStoreProduct.plays);
}

// The inner block ends the first session, so the board read afterwards comes from the file alone.
TEST_F(WebServicesTest, TheLeaderboardIsTheDesktopsFileShownInThePagesDialog) {
    {
        auto services = install();
        stage::callHostVoidWithInt(kHostActivityClass, "addScore", 12);
        stage::callHostVoid(kHostActivityClass, "showLeaderboard");
    }
    ASSERT_EQ(presented.size(), 1u);
    // There are two spaces after the colon: one from the fixture's separator and one that begins
    // the board's own text.
    EXPECT_EQ(presented[0].rfind("Leaderboard:  1.     12  ", 0), 0u) << presented[0];
    // A later page load (a reload) reads the board the first one kept.
    LocalLeaderboard kept(dataDir / "leaderboard.txt");
    ASSERT_EQ(kept.entries().size(), 1u);
    EXPECT_EQ(kept.entries()[0].score, 12);
}

TEST_F(WebServicesTest, IsZhFollowsTheBrowsersLanguage) {
    // Browsers write the language with a hyphen, zh-CN, where the desktop's locale has an
    // underscore, zh_CN; both must count as Chinese. The fallback -1 matches no expected value.
    for (const auto& [language, expected] :
         std::vector<std::pair<std::string, int>>{{"zh-CN", 1}, {"en-GB", 0}, {"de", 0}}) {
        auto services = install(language);
        EXPECT_EQ(stage::callHostInt(stage::kLanguageClass, "isZH", -1), expected) << language;
    }
}

}  // namespace
}  // namespace wingbeat
