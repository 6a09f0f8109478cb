/*
 * Checks that the static platform wrappers reach the right host methods, pass their arguments on
 * and return the host's answers or a fixed default. Tests put handlers into the shared
 * NativeHostTable, call a wrapper, then compare the recorded calls, the returned value, the log or
 * the event trace. Because the table outlives a test, it is cleared both before and after each
 * one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/platform/AdmobHelper.h"
#include "Classes/platform/CrossPlatform.h"
#include "Classes/platform/PlatformTools.h"
#include "engine/base/event_trace.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/host/host_classes.h"
#include "engine/host/native_host_table.h"

namespace {

using stage::NativeHostTable;

class PlatformWrappersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::markMainThread();
        table().clear();
    }
    // The recording handlers hold a pointer to this fixture, so they must leave the table before
    // the fixture is destroyed.
    void TearDown() override { table().clear(); }
    static NativeHostTable& table() { return NativeHostTable::shared(); }

    // Fills the table with every host method the wrappers call; each notes "Class.method(args)".
    void fillRecordingHost() {
        // Keeps what follows the last '/' of the class path. Without a '/', rfind gives npos, and
        // adding 1 wraps it to 0, so the whole name is kept.
        auto note = [this](const char* cls, const char* method, const std::string& args) {
            std::string path(cls);
            calls.push_back(path.substr(path.rfind('/') + 1) + "." + method + "(" + args + ")");
        };
        const char* activity = stage::kHostActivityClass;
        for (const char* method :
             {"showLeaderboard", "createProductOrder", "showFullAd", "showCbAd"}) {
            // Captures by value, so each handler keeps its own method name and its own copy of
            // note after the loop and this function have ended.
            table().setVoid(activity, method, [=] { note(activity, method, ""); });
        }
        table().setVoid(stage::kHttpUtilsClass, "showAd",
                        [=] { note(stage::kHttpUtilsClass, "showAd", ""); });
        for (const char* method : {"addScore", "onBuyPressed"}) {
            table().setVoidWithInt(activity, method,
                                   [=](int v) { note(activity, method, std::to_string(v)); });
        }
        table().setVoidWithStrings(activity, "showTipDialog",
                                   [=](const std::string& a, const std::string& b) {
                                       note(activity, "showTipDialog", a + "," + b);
                                   });
    }

    // Host calls in the order they were made, written by the handlers from fillRecordingHost.
    std::vector<std::string> calls;
};

// Wrapper and host names often differ: creatOrder reaches createProductOrder, and buy reaches
// onBuyPressed. showAds is the one case here that goes to the HttpUtils class instead of the
// activity.
TEST_F(PlatformWrappersTest, EachWrapperCallsItsHostMethodWithItsArguments) {
    fillRecordingHost();
    struct Case {
        std::function<void()> call;
        std::string hostCall;
    };
    const Case cases[] = {
        {[] { PlatformTools::addScore(12); }, "WingbeatActivity.addScore(12)"},
        {[] { PlatformTools::showLeaderboard(); }, "WingbeatActivity.showLeaderboard()"},
        {[] { PlatformTools::creatOrder(); }, "WingbeatActivity.createProductOrder()"},
        {[] { AdmobHelper::showAds(); }, "HttpUtils.showAd()"},
        {[] { AdmobHelper::showAdmobFullAds(); }, "WingbeatActivity.showFullAd()"},
        {[] { AdmobHelper::showCbAd(); }, "WingbeatActivity.showCbAd()"},
        {[] { AdmobHelper::buy(4); }, "WingbeatActivity.onBuyPressed(4)"},
        {[] { AdmobHelper::showTipDialog("Title", "Text"); },
         "WingbeatActivity.showTipDialog(Title,Text)"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison with a one-element list also fails if a wrapper
        // makes a second host call.
        calls.clear();
        c.call();
        EXPECT_EQ(calls, std::vector<std::string>{c.hostCall});
    }
}

// SetUp has left the table empty, so no wrapper finds its method. The defaults aren't all zero:
// the seconds give -1 and the language gives 1.
TEST_F(PlatformWrappersTest, WithoutTheHostMethodsEachAnswerIsItsFixedDefault) {
    EXPECT_EQ(PlatformTools::getInGameTimeSecs(), -1);
    EXPECT_EQ(PlatformTools::loadConfig(), "");
    EXPECT_EQ(CrossPlatform::getInstance()->getCurrentLanguage(), 1);
    EXPECT_FALSE(AdmobHelper::isCanLoadCb());
    EXPECT_EQ(AdmobHelper::getDeviceId(), "");
    EXPECT_EQ(AdmobHelper::Req(), "");
    EXPECT_EQ(AdmobHelper::decrypt("x", "y"), "");
}

// The host's 64-bit count is cut to 32 bits and read as signed. 0x100000005 loses its top bit and
// gives 5, 0xFFFFFFFE gives -2, and 0x180000000 leaves 0x80000000, the smallest int.
TEST_F(PlatformWrappersTest, InGameSecondsKeepTheLow32BitsAsASignedNumber) {
    struct Case {
        std::int64_t hostSeconds;
        int expected;
    };
    const Case cases[] = {
        {0, 0},           {86400, 86400},           {0x100000005, 5},
        {0xFFFFFFFE, -2}, {0x180000000, INT32_MIN}, {-1, -1},
    };
    for (const Case& c : cases) {
        // Registering the same method again replaces the answer of the previous case.
        table().setLong(stage::kHostActivityClass, "getInGameTimeSecs",
                        [&c] { return c.hostSeconds; });
        EXPECT_EQ(PlatformTools::getInGameTimeSecs(), c.expected) << c.hostSeconds;
    }
}

TEST_F(PlatformWrappersTest, HostAnswersPassThrough) {
    // Each answer differs from the default in the test above (0 against 1, true against false,
    // text against empty), so a wrapper that ignored the host would fail here.
    table().setString(stage::kHttpUtilsClass, "loadConfig",
                      [] { return std::optional<std::string>(R"({"share_1":"x"})"); });
    table().setInt(stage::kLanguageClass, "isZH", [] { return 0; });
    table().setBool(stage::kHostActivityClass, "isCanShowCbAd", [] { return true; });
    table().setString(stage::kHostActivityClass, "getDeviceId",
                      [] { return std::optional<std::string>("desk-1"); });
    table().setString(stage::kEncryptClass, "test",
                      [] { return std::optional<std::string>("req"); });
    table().setStringWithString(stage::kEncryptClass, "decrypt", [](const std::string& s) {
        return std::optional<std::string>("plain:" + s);
    });

    EXPECT_EQ(PlatformTools::loadConfig(), R"({"share_1":"x"})");
    EXPECT_EQ(CrossPlatform::getInstance()->getCurrentLanguage(), 0);
    EXPECT_TRUE(AdmobHelper::isCanLoadCb());
    EXPECT_EQ(AdmobHelper::getDeviceId(), "desk-1");
    EXPECT_EQ(AdmobHelper::Req(), "req");

    std::vector<std::string> lines;
    stage::setLogSink(
        [&lines](stage::LogLevel, std::string_view line) { lines.emplace_back(line); });
    // The host handler takes a single string and gets the first argument; the second leaves no
    // trace in the result.
    EXPECT_EQ(AdmobHelper::decrypt("c1ph3r", "ignored"), "plain:c1ph3r");
    stage::setLogSink({});
    // "plain:c1ph3r" has 12 characters; the log line gives this length in place of the text.
    EXPECT_EQ(lines.back(), "___________________[12 bytes]______");
}

TEST_F(PlatformWrappersTest, CrossPlatformIsOneObjectForTheProcess) {
    EXPECT_EQ(CrossPlatform::getInstance(), CrossPlatform::getInstance());
    // The template's accessor and the class's own one must lead to the same instance, or state set
    // through one would be missing in the other.
    EXPECT_EQ(SingtonTemplate<CrossPlatform>::getInstance(), CrossPlatform::getInstance());
}

// No host method is registered here, yet both calls are recorded, so the trace doesn't depend on
// the host answering. Entries carry the method and its arguments without the class.
TEST_F(PlatformWrappersTest, TheGameSeesItsHostCallsInTheTrace) {
    stage::setEventRecording(true);
    // Throws away what was recorded so far, so the comparison below sees these two calls alone.
    stage::takeRecordedEvents();
    PlatformTools::addScore(12);
    AdmobHelper::showAds();
    EXPECT_EQ(stage::takeRecordedEvents(),
              (std::vector<std::string>{"host:addScore(12)", "host:showAd()"}));
    stage::setEventRecording(false);
}

}  // namespace
