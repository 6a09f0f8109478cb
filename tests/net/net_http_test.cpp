// The three requests against a real HTTP server on loopback: every answer is handled on the
// main thread, through the common check, from its fixed-size buffer.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/data/Global.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/data/SettingsKeys.h"
#include "Classes/net/EvManager.h"
#include "Classes/net/FileManager.h"
#include "Classes/net/NetManager.h"
#include "engine/app/wall_clock.h"
#include "engine/base/main_thread.h"
#include "engine/http/http_client.h"
#include "engine/settings/settings_store.h"
#include "tests/net/net_test_support.h"

namespace {

// The device clock of these tests, seconds since the epoch.
constexpr std::int64_t kDeviceClockSec = 1'700'000'000;
// What m_baseTime holds before an answer, so that a change shows.
constexpr std::int32_t kUntouchedBaseTime = 12345;

// One canned answer per path, and the requests that arrived.
class GameServer {
  public:
    // The defaults matter: a path without a prepared answer gets status 200 and an empty body.
    struct Answer {
        int status = 200;
        std::string body;
    };
    struct Arrival {
        std::string path;
        std::string target;  // path and query exactly as sent
        std::string contentType;
    };

    // The port is bound before the thread starts, so port() is valid as soon as the constructor
    // returns. The wait until the server runs also keeps a very short test from calling stop()
    // before listening has begun.
    GameServer() {
        // Runs on the HTTP server's own threads while the test thread prepares answers and reads
        // arrivals, so the lock covers both containers.
        auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_arrivals.push_back(
                {request.path, request.target, request.get_header_value("Content-Type")});
            // The map's operator[] creates a default Answer for an unknown path, so an unexpected
            // request is still answered and recorded rather than failing here.
            const Answer& answer = m_answers[request.path];
            response.status = answer.status;
            response.set_content(answer.body, "application/json");
            // Without keep-alive the server can stop at once when a test ends.
            response.set_header("Connection", "close");
        };
        m_server.Get(".*", handle);
        // The system picks a free port, which lets several test programs run side by side.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // listen_after_bind() blocks until the server is stopped, so it needs a thread of its own.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes the listening call return, and only then can join() finish. Destroying a thread
    // that is still joinable would end the program.
    ~GameServer() {
        m_server.stop();
        m_thread.join();
    }

    // An answer stays in force until the same path is given another, so it must be set before the
    // request that should receive it.
    void answer(const std::string& path, std::string body, int status = 200) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers[path] = {status, std::move(body)};
    }
    // Returns a copy made under the lock, so the caller can walk it while requests are still
    // arriving.
    std::vector<Arrival> arrivals() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }
    int port() const { return m_port; }

  private:
    httplib::Server m_server;
    // Guards m_answers and m_arrivals.
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::vector<Arrival> m_arrivals;
    int m_port = 0;
    std::thread m_thread;
};

// A launched net layer whose "xml/server.xml" points at the loopback server.
class NetRequests : public nettest::NetTest {
  protected:
    // The base class comes first because it creates the folder the files go into and opens the
    // settings store. The XML files must be in place before the managers load them, and the port
    // is already known because m_server is built with the fixture.
    void SetUp() override {
        NetTest::SetUp();
        stage::useScriptedWallClock(static_cast<double>(kDeviceClockSec));
        const std::string origin = "http://127.0.0.1:" + std::to_string(m_server.port());
        writeResource("xml/server.xml",
                      "<servers><server><host>127.0.0.1</host><note/><suffix>:" +
                          std::to_string(m_server.port()) + "</suffix><n>0</n><n>0</n><ad>" +
                          origin + "/ad</ad><time>" + origin + "/time</time></server></servers>");
        copyFixture("xml/cmd_config.xml");
        copyFixture("xml/data_config.xml");
        FileManager::getInstance()->initServerConfig();
        ASSERT_TRUE(EvManager::getInstance()->init());
        net = NetManager::getInstance();
        // These singletons outlive a single test, so values left by an earlier one are overwritten
        // here.
        MyPlayer::getInstance()->m_baseTime = kUntouchedBaseTime;
        Global::getInstance()->m_adDataLoaded = false;
    }
    void TearDown() override {
        stage::useSystemWallClock();
        NetTest::TearDown();
    }

    // Drains the main-thread queue, as ticks do, until `requests` more answers have passed the
    // common check (each logs its status once). Every one of them must arrive on this thread.
    void completeRequests(int requests) {
        // The target is a running total over the whole test, because the log keeps the lines of
        // earlier requests: a second call with 1 waits for two status lines.
        const int target = m_completed + requests;
        // The steady clock is used because the wall clock is scripted in these tests. The limit
        // turns a lost answer into a failure instead of a hang.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (statusLines() < target && std::chrono::steady_clock::now() < giveUp) {
            stage::drainMainThreadTasks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(statusLines(), target) << "requests did not complete";
        // Taken only after the last statusLines() call, which locks the same non-recursive mutex
        // itself.
        std::lock_guard<std::mutex> lock(m_logMutex);
        ASSERT_EQ(m_answersOffMainThread, 0);
        m_completed = target;
    }
    // Counts lines that start with the prefix: rfind with position 0 can match only at the
    // beginning, and the comparison adds 1 or 0.
    int statusLines() {
        std::lock_guard<std::mutex> lock(m_logMutex);
        int count = 0;
        for (const auto& line : m_logLines) count += line.rfind("response code: ", 0) == 0;
        return count;
    }

    // Returns m_baseTime after one request, or kUntouchedBaseTime if the answer was refused. The
    // value is reset each time, so a time accepted in an earlier call cannot pass for a new one.
    std::int32_t askServerTime(const std::string& body, int status = 200) {
        m_server.answer("/time", body, status);
        MyPlayer::getInstance()->m_baseTime = kUntouchedBaseTime;
        net->requetServerTime();
        completeRequests(1);
        return MyPlayer::getInstance()->m_baseTime;
    }

    stage::SettingsStore& store() { return stage::SettingsStore::shared(); }

    // Built anew for each test, so its arrivals start empty.
    GameServer m_server;
    NetManager* net = nullptr;
    // Status lines already accounted for by completeRequests(). It has to go back to 0 whenever
    // m_logLines is cleared.
    int m_completed = 0;
};

std::string timestampBody(std::int64_t milliseconds) {
    return "{\"timestamp\": " + std::to_string(milliseconds) + "}";
}

// The answer is in milliseconds and is cut down to whole seconds: 3599999 ms ahead counts as 3599
// s and is taken, 3600000 ms is refused. The limit applies only to times ahead, as a full day
// behind is accepted. The wrap case is 2^32 + 5 seconds, which would become 5 in 32 bits and look
// like a time in the past, so the range must be checked before narrowing.
TEST_F(NetRequests, ServerTimeIsTakenUpToAnHourLessASecondAhead) {
    struct Case {
        const char* what;
        std::string body;
        std::int32_t baseTime;
    };
    const std::int64_t nowMs = kDeviceClockSec * 1000;
    const Case cases[] = {
        {"30 minutes ahead", timestampBody(nowMs + 1800 * 1000), kDeviceClockSec + 1800},
        {"3599 s ahead, milliseconds truncated", timestampBody(nowMs + 3599 * 1000 + 999),
         kDeviceClockSec + 3599},
        {"3600 s ahead", timestampBody(nowMs + 3600 * 1000), kUntouchedBaseTime},
        {"two hours ahead", timestampBody(nowMs + 7200 * 1000), kUntouchedBaseTime},
        {"a day behind", timestampBody(nowMs - 86400 * 1000), kDeviceClockSec - 86400},
        {"negative", timestampBody(-5000), kUntouchedBaseTime},
        {"far future that would wrap to 32 bits",
         timestampBody((std::int64_t{1} << 32) * 1000 + 5000), kUntouchedBaseTime},
        {"a text", R"({"timestamp": "1700000000000"})", kUntouchedBaseTime},
        {"a fraction", R"({"timestamp": 1700000000000.5})", kUntouchedBaseTime},
        {"no timestamp", R"({"time": 1700000000000})", kUntouchedBaseTime},
    };
    for (const Case& c : cases) EXPECT_EQ(askServerTime(c.body), c.baseTime) << c.what;
}

// The count of one also shows that a single call does not send the request twice.
TEST_F(NetRequests, TheServerTimeRequestIsOneJsonGet) {
    askServerTime(timestampBody(kDeviceClockSec * 1000));
    auto arrivals = m_server.arrivals();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].path, "/time");
    EXPECT_EQ(arrivals[0].contentType, "application/json; charset=utf-8");
}

// The 404 case carries a perfectly good timestamp, so the status must be judged before the body.
// The array case is valid JSON holding a usable object, yet only an object at the top level
// counts. The listed lines must be present, but others may be logged too.
TEST_F(NetRequests, FailedOrUnusableAnswersStoreNothingAndSayWhy) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"404",
         404,
         timestampBody(kDeviceClockSec * 1000),
         {"response code: 404", "response failed", "error buffer: HTTP status 404",
          "请求错误。。。"}},
        {"500", 500, "", {"response code: 500", "response failed", "请求错误。。。"}},
        {"empty body", 200, "", {"response code: 200", "请求错误。。。"}},
        {"not JSON", 200, "<html>busy</html>", {"GetParseError Invalid value.\n"}},
        {"cut JSON",
         200,
         "{\"timestamp\": 17",
         {"GetParseError Missing a comma or '}' after an object member.\n"}},
        {"an array", 200, "[" + timestampBody(kDeviceClockSec * 1000) + "]", {}},
    };
    for (const Case& c : cases) {
        {
            // Clearing the log keeps a line from an earlier case from satisfying this one. The
            // inner block releases the lock before askServerTime(), which needs the same mutex.
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_logLines.clear();
        }
        m_completed = 0;
        EXPECT_EQ(askServerTime(c.body, c.status), kUntouchedBaseTime) << c.what;
        for (const auto& line : c.lines) EXPECT_TRUE(logged(line)) << c.what << ": " << line;
    }
}

TEST_F(NetRequests, AnswerBodiesAreDebugLinesNotStandardOutput) {
    const std::string body = timestampBody(kDeviceClockSec * 1000);
    // Capturing starts before the first request and ends after the last answer is handled, so
    // output from the whole exchange would be caught.
    testing::internal::CaptureStdout();
    askServerTime(body);
    m_server.answer("/Web/Api.php", R"({"method": "getNews"})");
    net->sendCmd("getNews", "");
    completeRequests(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The two handlers log differently: the server time line includes the body length in brackets,
    // the command line does not.
    EXPECT_TRUE(logged("Http Test[" + std::to_string(body.size()) + "], dump data: " + body));
    EXPECT_TRUE(logged("Http Test, dump data: {\"method\": \"getNews\"}"));
}

// Valid JSON of exactly `bytes` bytes: a timestamp padded with blanks.
std::string paddedTimestampBody(std::size_t bytes) {
    std::string body = timestampBody(kDeviceClockSec * 1000);
    // The blanks go right after the opening brace, where JSON allows them. The plain body is 28
    // bytes, so asking for 100 inserts 72 blanks. `bytes` must not be less than the plain length,
    // or the unsigned subtraction wraps.
    body.insert(1, bytes - body.size(), ' ');
    return body;
}

// A body one byte shorter than the buffer is the longest accepted. At exactly the buffer size no
// byte is left for the terminator, and the answer is refused.
TEST_F(NetRequests, ABodyMustLeaveRoomInItsBufferForTheTerminator) {
    EXPECT_EQ(askServerTime(paddedTimestampBody(NetManager::kServerTimeBufferBytes - 1)),
              kDeviceClockSec);
    EXPECT_EQ(askServerTime(paddedTimestampBody(NetManager::kServerTimeBufferBytes)),
              kUntouchedBaseTime);
    EXPECT_EQ(askServerTime(paddedTimestampBody(100000)), kUntouchedBaseTime);
}

// Wraps ad settings the way the server sends them: a JSON text inside the "data" string.
std::string adAnswer(const std::string& settings) {
    std::string quoted;
    for (char c : settings) {
        // A raw line break is not allowed inside a JSON string, and the settings text in one test
        // spans several lines. It is written as a backslash and the letter n.
        if (c == '\n') {
            quoted += "\\n";
            continue;
        }
        // Quotes and backslashes get a backslash in front, so {"a": 1} travels as {\"a\": 1} and
        // comes out unchanged when the outer JSON is parsed.
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return R"({"method": "getAdConfig", "status": 3, "data": ")" + quoted + "\"}";
}

class AdSettings : public NetRequests {
  protected:
    // Does not reset m_adDataLoaded or the stored settings, so a test that calls it repeatedly has
    // to do that itself where it matters.
    void receive(const std::string& body) {
        m_server.answer("/ad", body);
        net->sendCmdGetAdString();
        completeRequests(1);
    }
};

TEST_F(AdSettings, EveryMemberReachesItsSetting) {
    receive(adAnswer(R"({"admobb_key": "k", "ad_start": 0, "ad_pause": 5, "ad_exit": 1,
                        "assess_url": "http://share.test/a", "more_url": "http://more.test",
                        "visit_url": "http://visit.test", "is_show_admob": 1, "is_show_cb": 0,
                        "show_admob_per": 30, "show_cb_per": 70})"));
    EXPECT_TRUE(Global::getInstance()->m_adDataLoaded);
    // The number is the "status" member that adAnswer() puts in its wrapper.
    EXPECT_TRUE(logged("3"));
    // The fallback passed to each getter differs from the expected value, so a setting that was
    // never stored fails the check. The flags arrive as numbers, and 5 reads as true just as 1
    // does.
    EXPECT_FALSE(store().getBool(SettingsKeys::kAdStart.name, true));
    EXPECT_TRUE(store().getBool(SettingsKeys::kAdPause.name, false));
    EXPECT_TRUE(store().getBool(SettingsKeys::kAdExit.name, false));
    EXPECT_EQ(store().getString(SettingsKeys::kAssessUrl.name), "http://share.test/a");
    EXPECT_EQ(store().getString(SettingsKeys::kMoreUrl.name), "http://more.test");
    EXPECT_EQ(store().getString(SettingsKeys::kVisitUrl.name), "http://visit.test");
    EXPECT_EQ(store().getInt(SettingsKeys::kIsShowAdmob.name, -1), 1);
    EXPECT_EQ(store().getInt(SettingsKeys::kIsShowCb.name, -1), 0);
    EXPECT_EQ(store().getInt(SettingsKeys::kShowAdmobPer.name, -1), 30);
    EXPECT_EQ(store().getInt(SettingsKeys::kShowCbPer.name, -1), 70);
    // This member has no setting: reading its name as a flag and as a text gives back the fallback
    // both times.
    EXPECT_FALSE(store().getBool("admobb_key", false));
    EXPECT_EQ(store().getString("admobb_key", "absent"), "absent");
}

// A member of the wrong type is passed over on its own: the number 12 does not replace the URL and
// the text "70" does not replace 100. The answer as a whole still counts as loaded.
TEST_F(AdSettings, MembersOfAnotherTypeOrMissingLeaveTheirSettings) {
    store().setString(SettingsKeys::kMoreUrl.name, "http://kept.test");
    store().setInt(SettingsKeys::kShowCbPer.name, 100);
    store().setBool(SettingsKeys::kAdStart.name, true);
    receive(adAnswer(R"({"more_url": 12, "show_cb_per": "70", "ad_start": true})"));
    EXPECT_TRUE(Global::getInstance()->m_adDataLoaded);
    EXPECT_EQ(store().getString(SettingsKeys::kMoreUrl.name), "http://kept.test");
    EXPECT_EQ(store().getInt(SettingsKeys::kShowCbPer.name, -1), 100);
    EXPECT_TRUE(store().getBool(SettingsKeys::kAdStart.name, false));
}

TEST_F(AdSettings, AnswersThatAreNotSettingsStoreNothing) {
    struct Case {
        const char* what;
        std::string body;
        // Null means that no particular log line is looked for.
        const char* line;
    };
    const Case cases[] = {
        {"inner text an array", adAnswer(R"([{"ad_start": 1}])"), nullptr},
        {"inner text not JSON", adAnswer("ad_start=1"), "GetParseError Invalid value.\n"},
        {"data not a string", R"({"method": "m", "data": {"ad_start": 1}})", nullptr},
        {"no method", R"({"data": "{\"ad_start\": 1}"})", nullptr},
        {"not JSON", "ad_start=1", "GetParseError Invalid value.\n"},
        {"empty", "", "请求错误。。。"},
    };
    for (const Case& c : cases) {
        // The flag is set to false while the bodies carry ad_start as 1, so a value that slipped
        // through would show.
        store().setBool(SettingsKeys::kAdStart.name, false);
        receive(c.body);
        EXPECT_FALSE(Global::getInstance()->m_adDataLoaded) << c.what;
        EXPECT_FALSE(store().getBool(SettingsKeys::kAdStart.name, false)) << c.what;
        if (c.line) {
            EXPECT_TRUE(logged(c.line)) << c.what;
        }
    }
}

TEST_F(AdSettings, TheBufferHoldsFiveThousandBytesLessTheTerminator) {
    std::string body = adAnswer(R"({"show_cb_per": 7})");
    // Pads the body to one byte less than the buffer, the longest that is accepted.
    body.insert(1, NetManager::kAdSettingsBufferBytes - 1 - body.size(), ' ');
    receive(body);
    EXPECT_EQ(store().getInt(SettingsKeys::kShowCbPer.name, -1), 7);
    // One more blank makes the body exactly as long as the buffer. The setting and the loaded flag
    // are then reset, because the accepted answer has just changed both.
    body.insert(1, " ");
    store().setInt(SettingsKeys::kShowCbPer.name, 0);
    Global::getInstance()->m_adDataLoaded = false;
    receive(body);
    EXPECT_EQ(store().getInt(SettingsKeys::kShowCbPer.name, -1), 0);
    EXPECT_FALSE(Global::getInstance()->m_adDataLoaded);
}

class CommandRequests : public NetRequests {
  protected:
    void SetUp() override {
        NetRequests::SetUp();
        // Registered after the base SetUp(), which initializes EvManager. The fixture's reference
        // keeps the target alive while answers are handled.
        target = stage::makeRef<StepCounter>();
        // The cast turns a pointer to a StepCounter method into the general selector type. That
        // holds only because the object registered with it is a StepCounter.
        EvManager::getInstance()->registerEvCallBack(
            target.get(), static_cast<EvManager::EvCallbackSelector>(&StepCounter::onStep));
        table = EvManager::getInstance()->m_dbInfo.get();
    }

    class StepCounter : public stage::Object {
      public:
        // Keeps each step in order of arrival, so a test can tell a single call from none or
        // several.
        void onStep(int step) { steps.push_back(step); }
        std::vector<int> steps;
    };

    stage::RefPtr<StepCounter> target;
    // A plain pointer into EvManager's m_dbInfo, which keeps the ownership. It must not be deleted
    // here.
    Db_Info* table = nullptr;
};

// The second argument is appended to the query as it stands, so it has to bring its own "&". The
// "data" text is itself JSON, and its number 42 is read back from the table as the text "42".
TEST_F(CommandRequests, ACommandGoesToTheApiPathAndItsAnswerToTheTable) {
    m_server.answer("/Web/Api.php",
                    R"({"method": "getUserInfo", "data": "{\"uid\": 7, \"gold\": 42}"})");
    EXPECT_EQ(net->sendCmd("getUserInfo", "&device=a1"), 1);
    completeRequests(1);
    auto arrivals = m_server.arrivals();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].path, "/Web/Api.php");
    EXPECT_EQ(arrivals[0].target, "/Web/Api.php?method=getUserInfo&device=a1");
    EXPECT_EQ(arrivals[0].contentType, "application/json; charset=utf-8");
    EXPECT_EQ(table->getDbInfo("gold"), "42");
    EXPECT_EQ(target->steps, std::vector<int>{1});
}

// The uid follows the caller's own parameters. It is 1 without the test setting one.
TEST_F(CommandRequests, SendByUidAppendsTheUserId) {
    m_server.answer("/Web/Api.php",
                    R"({"method": "buyItem", "data": "{\"uid\": 1, \"gold\": 8}"})");
    EXPECT_EQ(EvManager::getInstance()->sendCmdByUid("buyItem", "&item=3"), 1);
    completeRequests(1);
    auto arrivals = m_server.arrivals();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].target, "/Web/Api.php?method=buyItem&item=3&uid=1");
    EXPECT_EQ(table->getDbInfo("gold"), "8");
}

// A missing "data" member is not an error: the callback still runs once, and the preset gold of 5
// stays because there is nothing to replace it with.
TEST_F(CommandRequests, AnAnswerWithoutDataReachesTheDispatcherWithAnEmptyText) {
    table->setDbInfo("gold", 5);
    m_server.answer("/Web/Api.php", R"({"method": "getUserInfo"})");
    net->sendCmd("getUserInfo", "");
    completeRequests(1);
    EXPECT_EQ(target->steps, std::vector<int>{1});
    EXPECT_EQ(table->getDbInfo("gold"), "5");
}

TEST_F(CommandRequests, UnusableCommandAnswersAreDroppedQuietly) {
    table->setDbInfo("gold", 5);
    const std::string useful = R"({"method": "getUserInfo", "data": "{\"uid\": 1, \"gold\": 9}"})";
    std::string tooLong = useful;
    // Brings the text to exactly the buffer size, one byte more than fits beside the terminator.
    tooLong.insert(1, NetManager::kCommandBufferBytes - tooLong.size(), ' ');
    struct Case {
        const char* what;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"404", 404, useful},
        {"empty", 200, ""},
        {"not JSON", 200, "method=getUserInfo"},
        {"method not a string", 200, R"({"method": 1, "data": "{\"uid\": 1, \"gold\": 9}"})"},
        {"too long for the buffer", 200, tooLong},
    };
    for (const Case& c : cases) {
        m_server.answer("/Web/Api.php", c.body, c.status);
        net->sendCmd("getUserInfo", "");
        // Even a dropped answer logs its status line, so waiting for one completed request works
        // for the failing cases too.
        completeRequests(1);
        EXPECT_EQ(table->getDbInfo("gold"), "5") << c.what;
    }
    EXPECT_TRUE(target->steps.empty());
    // Unlike the server time request, a failed command does not log this message.
    EXPECT_FALSE(logged("请求错误。。。"));
    // Removing one blank makes the same text just fit. Its gold of 9 is then stored, which proves
    // that length alone caused the earlier refusal.
    tooLong.erase(1, 1);
    m_server.answer("/Web/Api.php", tooLong);
    net->sendCmd("getUserInfo", "");
    completeRequests(1);
    EXPECT_EQ(table->getDbInfo("gold"), "9");
}

// Hosts shut the HTTP client down before exit; so does this test program.
class HttpShutdown : public ::testing::Environment {
  public:
    // Runs once, after the last test. The client is shut down first, so that the drain also takes
    // in main-thread tasks queued up to that point.
    void TearDown() override {
        stage::HttpClient::shared().shutdown();
        stage::drainMainThreadTasks();
    }
};
// Registering from a static initializer puts the environment in place before the tests run,
// without a main() of its own. GoogleTest takes ownership of the object and deletes it.
const auto* const kHttpShutdown = ::testing::AddGlobalTestEnvironment(new HttpShutdown);

}  // namespace
