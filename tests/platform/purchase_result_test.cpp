/*
 * Follows a purchase result from the host's report to the player's balance and the
 * "BUY_ITEM_SUCCESS" notification. onHostBuyItemResult may be called on any thread and just queues
 * the work; drainMainThreadTasks then reads the JSON, credits the plays and posts the count as
 * text, which PurchaseListener collects. The tests therefore check twice, before the drain for
 * silence and after it for the result. The player, the settings store, the notification centre and
 * the task queue are shared by the whole process.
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
                // The cast gives null for a missing payload or one of another type. The
                // placeholder then makes the comparison fail with a readable text instead of
                // crashing on a null pointer.
                auto* text = dynamic_cast<stage::BoxedString*>(payload);
                posts.push_back(text ? text->value() : "<no text object>");
                if (!stage::isMainThread())
                    ++postsOffMainThread;
            });
    }
    // The handler holds this, so the shared centre must drop it before the listener is gone.
    ~PurchaseListener() override { stage::NotificationCenter::shared().removeAllObservers(this); }

    std::vector<std::string> posts;
    int postsOffMainThread = 0;
};

class PurchaseResultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::markMainThread();
        // Runs whatever earlier tests left in the queue, so that a count of drained tasks covers
        // this test's reports alone.
        stage::drainMainThreadTasks();
        // The store works in a scratch folder, so saved balances don't touch real settings.
        // TearDown closes it again.
        ASSERT_TRUE(stage::SettingsStore::shared().open(m_settingsDir.str()));
    }
    void TearDown() override { stage::SettingsStore::shared().close(); }
    stage::testing::ScratchDirectory m_settingsDir{"purchases"};
    stage::AutoreleasePool pool;
    PurchaseListener listener;
};

struct PurchaseCase {
    const char* name;
    std::string resultJson;
    std::optional<std::string> posted;  // the payload text, or none when nothing is posted
};

// A depth of 2 gives "[[]]": well-formed JSON, but with no object at the root.
std::string deeplyNested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// 4294967299 is 2^32 + 3, so a reader that cut it to 32 bits would credit 3 plays; it must be
// refused instead. The largest accepted count, 2147483647, is the largest 32-bit int.
TEST_F(PurchaseResultTest, ResultsAreCreditedOnlyForAWholeCountOfZeroOrMore) {
    const PurchaseCase cases[] = {
        {"three plays", R"({"itemCount":3})", "3"},
        {"zero plays", R"({"itemCount":0})", "0"},
        {"largest count", R"({"itemCount":2147483647})", "2147483647"},
        {"blanks and other members", R"( { "order": "x1", "itemCount" : 7 } )", "7"},
        {"negative count", R"({"itemCount":-1})", std::nullopt},
        {"no itemCount", R"({"count":3})", std::nullopt},
        {"empty object", "{}", std::nullopt},
        {"array", R"([{"itemCount":3}])", std::nullopt},
        {"not JSON", "thanks for your purchase", std::nullopt},
        {"no text", "", std::nullopt},
        {"trailing text", R"({"itemCount":3} more)", std::nullopt},
        {"fraction", R"({"itemCount":2.5})", std::nullopt},
        {"count as text", R"({"itemCount":"3"})", std::nullopt},
        {"count as bool", R"({"itemCount":true})", std::nullopt},
        {"count beyond 32 bits", R"({"itemCount":4294967299})", std::nullopt},
        {"nested a million deep", deeplyNested(1000000), std::nullopt},
    };
    for (const PurchaseCase& c : cases) {
        listener.posts.clear();
        // Starting from zero makes the balance afterwards equal to the credited count. A count of
        // 0 and a refused result both leave 0, so just the posts tell those two apart.
        MyPlayer::getInstance()->saveGameRemaining(0);
        onHostBuyItemResult(c.resultJson);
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
    // A second store opened on the same folder reads what was written to disk, not what the shared
    // store holds in memory.
    stage::SettingsStore onDisk;
    ASSERT_TRUE(onDisk.open(m_settingsDir.str()));
    EXPECT_EQ(onDisk.getInt(SettingsKeys::kGameRemaining.name), 0)
        << "the last case bought nothing; each was saved";
}

TEST_F(PurchaseResultTest, AResultReportedOnTheHostsThreadIsPostedOnTheMainThread) {
    std::thread hostPurchaseThread([] { onHostBuyItemResult(R"({"itemCount":3})"); });
    // Joining first makes sure the report is queued before the checks, so the empty list shows
    // that the host's thread posted nothing itself.
    hostPurchaseThread.join();
    EXPECT_TRUE(listener.posts.empty());

    // The return value is the number of tasks run: one report makes one task.
    EXPECT_EQ(stage::drainMainThreadTasks(), 1);
    EXPECT_EQ(listener.posts, std::vector<std::string>{"3"});
    EXPECT_EQ(listener.postsOffMainThread, 0);
}

TEST_F(PurchaseResultTest, ReportsFromSeveralHostThreadsAreEachPostedOnce) {
    constexpr int kReports = 8;
    std::vector<std::thread> reporters;
    for (int i = 0; i < kReports; ++i) {
        reporters.emplace_back(
            [i] { onHostBuyItemResult("{\"itemCount\":" + std::to_string(i) + "}"); });
    }
    for (auto& reporter : reporters) reporter.join();
    stage::drainMainThreadTasks();

    // The threads may queue their reports in any order, so a sorted copy is compared. One-digit
    // texts sort like numbers, and a lost or doubled report would change the list.
    std::vector<std::string> posts = listener.posts;
    std::sort(posts.begin(), posts.end());
    EXPECT_EQ(posts, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(listener.postsOffMainThread, 0);
}

// The lines show how far reading got: empty text stops after step 1, "oops" passes step 2 and then
// fails to parse, and "[]" parses but has no count, so step 3 is missing. invokeBuyItem is called
// directly here, so nothing has to be drained.
TEST_F(PurchaseResultTest, EachStepOfReadingAResultIsLogged) {
    struct Case {
        const char* resultJson;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {"invokeBuyItem step vol 1"}},
        {"oops",
         {"invokeBuyItem step vol 1", "invokeBuyItem step vol 2",
          "GetParseError Invalid value.\n"}},
        {"[]", {"invokeBuyItem step vol 1", "invokeBuyItem step vol 2"}},
        {R"({"itemCount":1})",
         {"invokeBuyItem step vol 1", "invokeBuyItem step vol 2", "invokeBuyItem step vol 3"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        stage::setLogSink(
            [&lines](stage::LogLevel, std::string_view line) { lines.emplace_back(line); });
        PlatformTools::invokeBuyItem(c.resultJson);
        // Removed before lines goes out of scope, because the sink holds a reference to it.
        stage::setLogSink({});
        EXPECT_EQ(lines, c.lines) << c.resultJson;
    }
}

// Needs no fixture: the line is logged during the call itself, without the task queue. The second
// value keeps its minus sign after the underscores.
TEST(HostMoneyReportTest, IsLoggedWithBothValues) {
    std::vector<std::string> lines;
    stage::setLogSink(
        [&lines](stage::LogLevel, std::string_view line) { lines.emplace_back(line); });
    onHostAddMoney(5, -2);
    stage::setLogSink({});
    EXPECT_EQ(lines, std::vector<std::string>{"_____5____-2"});
}

}  // namespace
