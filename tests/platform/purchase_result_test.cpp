/*
 * Follows a purchase result from the host's report to the player's saved plays and the
 * "BUY_ITEM_SUCCESS" notification. A delivered result waits in the main thread's task queue until
 * the test drains it, and only then does the handler credit the plays and post the count as text.
 * The tests therefore deliver, check that nothing was posted, drain, and compare what the listener
 * heard. The last two tests call the platform functions directly and read the log through a
 * temporary sink.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/data/MyPlayer.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/platform/HostCallbacks.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/boxed.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/base/object.h"
#include "engine/host/purchase_channel.h"
#include "engine/notify/notification_center.h"
#include "engine/settings/settings_store.h"
#include "tests/support/scratch_directory.h"

namespace {

// Stands in for the gameplay layer: hears "BUY_ITEM_SUCCESS" and notes each payload text and
// whether it arrived on the main thread.
class PurchaseListener : public stage::Object {
  public:
    PurchaseListener() {
        stage::NotificationCenter::shared().addObserver(
            this, "BUY_ITEM_SUCCESS", [this](stage::Object* payload) {
                // A payload that is null or of another type is noted as a marker text, so it fails
                // the comparison instead of going unseen.
                auto* text = dynamic_cast<stage::BoxedString*>(payload);
                posts.push_back(text ? text->value() : "<no text object>");
                if (!stage::isMainThread())
                    ++postsOffMainThread;
            });
    }
    // The observer's lambda holds this listener's address, and the shared centre outlives it.
    ~PurchaseListener() override { stage::NotificationCenter::shared().removeAllObservers(this); }

    std::vector<std::string> posts;
    int postsOffMainThread = 0;
};

class PurchaseResultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fixture's thread becomes the main one before anything is drained. Draining here,
        // before the handler is set, keeps tasks left by an earlier test out of this one's counts.
        stage::markMainThread();
        stage::drainMainThreadTasks();
        ASSERT_TRUE(stage::SettingsStore::shared().open(m_settingsDir.str()));
        stage::setPurchaseHandler(PlatformTools::invokeBuyItem);
    }
    void TearDown() override {
        stage::setPurchaseHandler({});
        stage::SettingsStore::shared().close();
    }
    stage::testing::ScratchDirectory m_settingsDir{"purchases"};
    stage::AutoreleasePool pool;
    PurchaseListener listener;
};

struct PurchaseCase {
    const char* name;
    stage::PurchaseResult result;
    // Zero plays still post "0"; only a result without a value posts nothing.
    std::optional<std::string> posted;  // the payload text, or none when nothing is posted
};

TEST_F(PurchaseResultTest, ResultsWithPlaysAreCreditedSavedAndPostedWhateverScreenShows) {
    const PurchaseCase cases[] = {
        {"three plays", {3}, "3"},
        {"zero plays", {0}, "0"},
        {"largest count", {2147483647}, "2147483647"},
        {"nothing usable", {std::nullopt}, std::nullopt},
        {"unreadable text", stage::readPurchaseResult("thanks for your purchase"), std::nullopt},
    };
    for (const PurchaseCase& c : cases) {
        listener.posts.clear();
        // Starting each case at zero makes the expected balance the case's own count, and leaves
        // room for 2147483647, the largest 32-bit int.
        MyPlayer::getInstance()->saveGameRemaining(0);
        stage::deliverPurchase(c.result);
        EXPECT_TRUE(listener.posts.empty()) << c.name << ": posted before the main thread took it";
        stage::drainMainThreadTasks();
        std::vector<std::string> expected;
        if (c.posted)
            expected.push_back(*c.posted);
        EXPECT_EQ(listener.posts, expected) << c.name;
        // Credited before the post, with no gameplay layer to do it.
        EXPECT_EQ(MyPlayer::getInstance()->getGameRemaining(), c.posted ? std::stoi(*c.posted) : 0)
            << c.name;
    }
    // A second store opened on the same folder reads the balance independently of the shared
    // store.
    stage::SettingsStore onDisk;
    ASSERT_TRUE(onDisk.open(m_settingsDir.str()));
    EXPECT_EQ(onDisk.getInt(SettingsKeys::kGameRemaining.name), 0)
        << "the last case bought nothing; each was saved";
}

TEST_F(PurchaseResultTest, AResultReportedOnTheHostsThreadIsPostedOnTheMainThread) {
    std::thread hostPurchaseThread([] { stage::deliverPurchase({3}); });
    // Joining first proves the report is complete, so the empty list means it is waiting, not
    // late.
    hostPurchaseThread.join();
    EXPECT_TRUE(listener.posts.empty());

    EXPECT_EQ(stage::drainMainThreadTasks(), 1);
    EXPECT_EQ(listener.posts, std::vector<std::string>{"3"});
    EXPECT_EQ(listener.postsOffMainThread, 0);
}

TEST_F(PurchaseResultTest, ReportsFromSeveralHostThreadsAreEachPostedOnce) {
    constexpr int kReports = 8;
    std::vector<std::thread> reporters;
    for (int i = 0; i < kReports; ++i) {
        reporters.emplace_back([i] { stage::deliverPurchase({i}); });
    }
    for (auto& reporter : reporters) reporter.join();
    stage::drainMainThreadTasks();

    std::vector<std::string> posts = listener.posts;
    // Threads may report in any order, so the texts are sorted. Text order matches number order
    // only for single digits: "10" would come before "2".
    std::sort(posts.begin(), posts.end());
    EXPECT_EQ(posts, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(listener.postsOffMainThread, 0);
}

TEST_F(PurchaseResultTest, EveryResultTakenIsLogged) {
    for (const stage::PurchaseResult& result :
         {stage::PurchaseResult{2}, stage::PurchaseResult{}}) {
        std::vector<std::string> lines;
        // The sink refers to this pass's local list, so it must be removed before the list goes
        // out of scope.
        stage::setLogSink(
            [&lines](stage::LogLevel, std::string_view line) { lines.emplace_back(line); });
        PlatformTools::invokeBuyItem(result);
        stage::setLogSink({});
        EXPECT_EQ(lines, std::vector<std::string>{"invokeBuyItem step vol 1"});
    }
}

TEST(HostMoneyReportTest, IsLoggedWithBothValues) {
    std::vector<std::string> lines;
    stage::setLogSink(
        [&lines](stage::LogLevel, std::string_view line) { lines.emplace_back(line); });
    onHostAddMoney(5, -2);
    stage::setLogSink({});
    EXPECT_EQ(lines, std::vector<std::string>{"_____5____-2"});
}

}  // namespace
