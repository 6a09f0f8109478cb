/*
 * Drives typed calls from native code to host methods found by class name, method name and
 * signature, in a process without a JVM. Tests register lambdas in a shared table, make the
 * matching calls, and check that arguments and answers pass through, or that a failed lookup
 * yields the caller's default. The calls also leave trace events, which are read back as text.
 * Table and event recording are process-wide, so the fixture resets both before and after a test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/event_trace.h"
#include "engine/base/main_thread.h"
#include "engine/host/host_bridge.h"
#include "engine/host/native_host_table.h"

namespace stage {
namespace {

constexpr char kHost[] = "org/example/Host";

class HostBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The thread running the test becomes the main one. The worker test relies on this for
        // isMainThread and for draining the task queue.
        markMainThread();
        NativeHostTable::shared().clear();
        setEventRecording(true);
    }
    void TearDown() override {
        NativeHostTable::shared().clear();
        setEventRecording(false);
    }
    NativeHostTable& table() { return NativeHostTable::shared(); }
};

TEST_F(HostBridgeTest, WithoutAJvmCallsGoThroughTheNativeTable) {
    EXPECT_EQ(hostTransport(), HostTransport::NativeTable);
}

TEST_F(HostBridgeTest, EverySignatureReachesItsEntryWithItsArgumentsAndAnswer) {
    std::vector<std::string> calls;
    table().setVoid(kHost, "ping", [&] { calls.push_back("ping"); });
    table().setVoidWithInt(kHost, "addScore",
                           [&](int v) { calls.push_back("addScore " + std::to_string(v)); });
    // This value needs 33 bits, so an answer cut to 32 bits would come back as 0x23456789 and fail
    // the check below.
    table().setLong(kHost, "clock", [] { return std::int64_t{0x123456789}; });
    table().setInt(kHost, "isZH", [] { return 0; });
    table().setBool(kHost, "canShow", [] { return true; });
    table().setString(kHost, "deviceId", [] { return std::optional<std::string>("dev-7"); });
    table().setVoidWithString(kHost, "open",
                              [&](const std::string& s) { calls.push_back("open " + s); });
    table().setStringWithString(kHost, "echo", [](const std::string& s) {
        return std::optional<std::string>("<" + s + ">");
    });
    table().setVoidWithStrings(kHost, "tip", [&](const std::string& a, const std::string& b) {
        calls.push_back("tip " + a + "|" + b);
    });

    // The defaults passed here differ from the registered answers (-1, 1 and false against
    // 0x123456789, 0 and true), so a pass shows that the entry answered and not the fallback.
    EXPECT_TRUE(callHostVoid(kHost, "ping"));
    EXPECT_TRUE(callHostVoidWithInt(kHost, "addScore", -12));
    EXPECT_EQ(callHostLong(kHost, "clock", -1), 0x123456789);
    EXPECT_EQ(callHostInt(kHost, "isZH", 1), 0);
    EXPECT_TRUE(callHostBool(kHost, "canShow", false));
    EXPECT_EQ(callHostString(kHost, "deviceId"), "dev-7");
    EXPECT_TRUE(callHostVoidWithString(kHost, "open", "https://example.org/a?b=1"));
    EXPECT_EQ(callHostStringWithString(kHost, "echo", "x"), "<x>");
    EXPECT_TRUE(callHostVoidWithStrings(kHost, "tip", "Title", "Body"));

    EXPECT_EQ(calls,
              (std::vector<std::string>{"ping", "addScore -12", "open https://example.org/a?b=1",
                                        "tip Title|Body"}));
}

// A lookup fails on a missing class, a missing name, or an entry under another signature.
TEST_F(HostBridgeTest, FailedLookupsSkipTheCallAndGiveTheirDefaults) {
    // The entry counts its runs. The name is found under the int signature alone, so a long, bool
    // or string call to it must leave the count at 0.
    int reached = 0;
    table().setInt(kHost, "wrongSignature", [&] { return ++reached; });

    EXPECT_FALSE(callHostVoid("org/example/Missing", "ping"));
    EXPECT_FALSE(callHostVoidWithInt(kHost, "missing", 3));
    EXPECT_EQ(callHostLong(kHost, "wrongSignature", -1), -1);
    EXPECT_EQ(callHostInt(kHost, "missing", 1), 1);
    EXPECT_FALSE(callHostBool(kHost, "wrongSignature", false));
    // The bool default is tried as false above and as true here, which shows that the result
    // follows the argument and is no fixed value.
    EXPECT_TRUE(callHostBool(kHost, "missing", true));
    EXPECT_EQ(callHostString(kHost, "wrongSignature"), std::nullopt);
    EXPECT_FALSE(callHostVoidWithString(kHost, "wrongSignature", "x"));
    EXPECT_EQ(callHostStringWithString(kHost, "missing", "x"), std::nullopt);
    EXPECT_FALSE(callHostVoidWithStrings(kHost, "missing", "a", "b"));
    EXPECT_EQ(reached, 0);
}

// The lookup succeeds in both cases. A nullopt therefore does not tell the caller whether the
// entry was absent or answered with no string.
TEST_F(HostBridgeTest, AHostStringOfNoneDiffersFromAnEmptyOne) {
    table().setString(kHost, "none", [] { return std::optional<std::string>(); });
    table().setString(kHost, "empty", [] { return std::optional<std::string>(""); });
    EXPECT_EQ(callHostString(kHost, "none"), std::nullopt);
    EXPECT_EQ(callHostString(kHost, "empty"), std::string());
}

TEST_F(HostBridgeTest, SettingAKeyAgainReplacesItsEntry) {
    table().setInt(kHost, "isZH", [] { return 0; });
    table().setInt(kHost, "isZH", [] { return 7; });
    // Class, name and signature together form the key, so the second set leaves one entry. Once
    // that is removed, the call falls back to its default of 1.
    EXPECT_EQ(table().size(), 1);
    EXPECT_EQ(callHostInt(kHost, "isZH", 1), 7);
    EXPECT_TRUE(table().remove(kHost, "isZH", kSignatureInt));
    EXPECT_EQ(callHostInt(kHost, "isZH", 1), 1);
}

TEST_F(HostBridgeTest, EveryCallIsTracedWithItsArgumentsFoundOrNot) {
    table().setVoidWithInt(kHost, "addScore", [](int) {});
    // Throws away events recorded so far, so the comparison below sees this test's calls alone.
    takeRecordedEvents();

    callHostVoidWithInt(kHost, "addScore", 12);
    // From here on the calls have no entry in the table, yet they must be traced in the same form,
    // with arguments joined by commas.
    callHostVoid(kHost, "showAd");
    callHostLong(kHost, "getInGameTimeSecs", -1);
    callHostVoidWithString(kHost, "requestUrl", "https://example.org/s");
    callHostVoidWithStrings(kHost, "showTipDialog", "a", "b");

    EXPECT_EQ(takeRecordedEvents(),
              (std::vector<std::string>{
                  "host:addScore(12)", "host:showAd()", "host:getInGameTimeSecs()",
                  "host:requestUrl(https://example.org/s)", "host:showTipDialog(a,b)"}));
}

TEST_F(HostBridgeTest, ACallFromAWorkerRunsThereAndItsTraceEventReachesTheMainThread) {
    // Atomic because the worker writes it and the test thread reads it.
    std::atomic<bool> ranOnWorker{false};
    table().setVoid(kHost, "showAd", [&] { ranOnWorker = !isMainThread(); });
    takeRecordedEvents();

    std::thread worker([] { callHostVoid(kHost, "showAd"); });
    worker.join();

    EXPECT_TRUE(ranOnWorker);
    // The worker's event waits as a main-thread task, so nothing is recorded until the drain runs
    // that one task.
    EXPECT_TRUE(takeRecordedEvents().empty());
    EXPECT_EQ(drainMainThreadTasks(), 1);
    EXPECT_EQ(takeRecordedEvents(), std::vector<std::string>{"host:showAd()"});
}

}  // namespace
}  // namespace stage
