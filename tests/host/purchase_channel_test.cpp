// The purchase channel: results reach the game's handler on the main thread only, and a
// store's text answer reads as plays only when it is a whole count of 0 or more.
#include "engine/host/purchase_channel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"

namespace stage {
namespace {

// The channel hands each result to the handler on the main thread, in the next drain of its
// tasks, wherever it was delivered from; what finds no handler is dropped with one line.
TEST(PurchaseChannelTest, ResultsReachTheHandlerOnlyOnTheMainThreadAtItsNextDrain) {
    markMainThread();
    drainMainThreadTasks();
    std::vector<std::optional<int>> received;
    int offMainThread = 0;
    setPurchaseHandler([&](const PurchaseResult& result) {
        received.push_back(result.plays);
        offMainThread += !isMainThread();
    });
    std::thread store([] {
        deliverPurchase({3});
        deliverPurchase(readPurchaseResult("no JSON"));
    });
    store.join();
    deliverPurchase({0});  // a store that answers on the main thread waits for the drain too
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(drainMainThreadTasks(), 3);
    EXPECT_EQ(received, (std::vector<std::optional<int>>{3, std::nullopt, 0}));
    EXPECT_EQ(offMainThread, 0);

    setPurchaseHandler(nullptr);
    int errors = 0;
    setLogSink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    deliverPurchase({2});
    drainMainThreadTasks();
    setLogSink({});
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(received.size(), 3u);
}

TEST(PurchaseChannelTest, OnlyAWholeItemCountOfZeroOrMoreReadsAsPlays) {
    const struct {
        const char* text;
        std::optional<int> plays;
    } cases[] = {
        {R"({"itemCount":3})", 3},
        {R"({"itemCount":0})", 0},
        {R"({"itemCount":2147483647})", 2147483647},
        {R"( { "order": "x1", "itemCount" : 7 } )", 7},
        {R"({"itemCount":-1})", std::nullopt},
        {R"({"count":3})", std::nullopt},
        {"{}", std::nullopt},
        {R"([{"itemCount":3}])", std::nullopt},
        {"thanks for your purchase", std::nullopt},
        {"", std::nullopt},
        {R"({"itemCount":3} more)", std::nullopt},
        {R"({"itemCount":2.5})", std::nullopt},
        {R"({"itemCount":"3"})", std::nullopt},
        {R"({"itemCount":true})", std::nullopt},
        {R"({"itemCount":4294967299})", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(readPurchaseResult(c.text).plays, c.plays) << c.text;
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    EXPECT_EQ(readPurchaseResult(deep).plays, std::nullopt) << "a million deep, no recursion";
}

}  // namespace
}  // namespace stage
