/*
 * Checks how the desktop answers the game's host calls, along with the link check, the program
 * launcher and the score file underneath. The fixture builds options whose clock, dialogs and
 * program starts are test members, a test installs the services from them, and calls go in by
 * class and method name as the game makes them. Results come back as return values, recorded
 * callbacks or log lines. The services answer just while the object from install is alive, so each
 * test holds it in a local. Purchase results arrive from another thread and are waited for through
 * futures.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/event_trace.h"
#include "engine/base/log.h"
#include "engine/host/host_bridge.h"
#include "engine/host/host_classes.h"
#include "engine/host/store_product.h"
#include "hosts/desktop/services/desktop_host_services.h"
#include "hosts/desktop/services/local_leaderboard.h"
#include "hosts/desktop/services/program_launcher.h"
#include "hosts/desktop/services/web_link.h"

namespace wingbeat {
namespace {

namespace fs = std::filesystem;
using stage::kHostActivityClass;
using stage::kHttpUtilsClass;

// A fresh folder per test, removed afterwards.
class ScratchDir {
  public:
    // Works just while a test is running, since current_test_info() is null otherwise; a fixture
    // member qualifies because gtest builds the fixture within the test. The process id and the
    // suite and test names keep parallel runs apart, and the first remove_all clears what an
    // aborted run with the same pid left.
    ScratchDir() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = fs::temp_directory_path() / ("wingbeat-desktop-" + std::to_string(::getpid()) +
                                              "-" + test->test_suite_name() + "-" + test->name());
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchDir() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

  private:
    fs::path m_path;
};

// Collects what the services do to the outside world. The callbacks from options() capture this
// fixture, so services must not outlive it; a local in the test body is destroyed before the
// fixture is.
class DesktopServicesTest : public ::testing::Test {
  protected:
    // Returns a new set of options on each call, so a test can change its copy before installing.
    // Installing twice from it uses the same data folder, which is how tests imitate a second run.
    DesktopHostOptions options() {
        DesktopHostOptions chosen;
        chosen.dataDir = scratch.path() / "data";
        chosen.configFile = scratch.path() / "host_config.json";
        // Reads the member at each call, so a test moves time on by assigning to clockSecs after
        // the install.
        chosen.clockSecs = [this] { return clockSecs; };
        chosen.presentText = [this](const std::string& title, const std::string& text) {
            presented.push_back(title + ": " + text);
        };
        // Answers that the start succeeded without running anything, so no browser opens during
        // the tests.
        chosen.startProgram = [this](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return true;
        };
        chosen.locale = "en_GB.UTF-8";
        return chosen;
    }

    ScratchDir scratch;
    // This is 14 November 2023, 22:13:20 UTC and a quarter second; the leaderboard test looks for
    // that day.
    double clockSecs = 1'700'000'000.25;
    std::vector<std::string> presented;
    std::vector<std::vector<std::string>> started;
};

TEST(WebLinkTest, OnlyPlainHttpAndHttpsLinksAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    // Accepted and refused links often differ in one detail: port 8443 passes but 99999 is above
    // 65535, and %C3%A9 passes while the same two bytes written raw do not. A percent sign needs
    // two hex digits after it, so %zz and %4 fail. The scheme and host may be in capitals.
    const Case cases[] = {
        {"https://example.org", true},
        {"http://example.org/", true},
        {"https://example.org/share?id=42&from=wingbeat#top", true},
        {"HTTPS://Example.ORG:8443/a-b_c.d~e/f", true},
        {"https://example.org/caf%C3%A9+name,x=1!*@:", true},
        {"", false},
        {"example.org", false},
        {"ftp://example.org/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@example.org/", false},
        {"https://-example.org/", false},
        {"https://example..org./", false},
        {"https://example.org:/", false},
        {"https://example.org:99999/", false},
        {"https://example.org:80a/", false},
        {"https://[::1]/", false},
        {"https://exa mple.org/", false},
        {"https://example.org/a b", false},
        {"https://example.org/%zz", false},
        {"https://example.org/%4", false},
        {"https://example.org/caf\xC3\xA9", false},
        {"https://example.org/\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isOpenableWebLink(c.url), c.opened) << c.url;
    // The prefix is 20 bytes long, so this link is exactly kMaxWebLinkBytes long, and the limit
    // itself is still accepted. The next one is 20 bytes over.
    EXPECT_TRUE(
        isOpenableWebLink("https://example.org/" + std::string(kMaxWebLinkBytes - 20, 'a')));
    EXPECT_FALSE(isOpenableWebLink("https://example.org/" + std::string(kMaxWebLinkBytes, 'a')));
}

TEST(WebLinkTest, CharactersAShellActsOnAreRefused) {
    // Each character sits between two plain letters of an otherwise acceptable path, so a refusal
    // can come from that character alone. Others that shells treat specially, such as & and ?, are
    // ordinary in URLs and are accepted in the test above.
    for (char c : std::string("'\"`$;()|<>\\{}^")) {
        const std::string url = std::string("https://example.org/a") + c + "b";
        EXPECT_FALSE(isOpenableWebLink(url)) << url;
    }
    EXPECT_FALSE(isOpenableWebLink("https://example.org/$(reboot)"));
    EXPECT_FALSE(isOpenableWebLink("https://example.org/;rm -rf ~"));
}

TEST_F(DesktopServicesTest, RequestUrlStartsTheOpenerWithTheLinkAsItsOnlyArgument) {
    DesktopHostOptions window = options();
    // Opening links has to be switched on; with the fixture's plain options the same call starts
    // nothing.
    window.opensLinks = true;
    auto services = DesktopHostServices::install(window);
    stage::callHostVoidWithString(kHostActivityClass, "requestUrl",
                                  "https://example.org/share?a=1&b=2");
    // One argv of two elements: the whole link, with its & and ?, stays a single argument.
    EXPECT_EQ(
        started,
        (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.org/share?a=1&b=2"}}));
}

TEST_F(DesktopServicesTest, ARunThatOpensNoLinksStartsNothingAndTheTraceKeepsTheCall) {
    auto services = DesktopHostServices::install(options());
    // The recorded event shows that the call was made even though no program starts, so a trace
    // can check link requests in runs that must not open a browser.
    stage::setEventRecording(true);
    stage::callHostVoidWithString(kHostActivityClass, "requestUrl", "https://example.org/rate");
    EXPECT_EQ(stage::takeRecordedEvents(),
              std::vector<std::string>{"host:requestUrl(https://example.org/rate)"});
    // Recording is switched by a free function and not by the services object, so it has to be
    // turned off here to keep it out of later tests.
    stage::setEventRecording(false);
    EXPECT_TRUE(started.empty());
}

TEST_F(DesktopServicesTest, RequestUrlRefusesOtherLinksAndSaysSo) {
    DesktopHostOptions window = options();
    window.opensLinks = true;
    auto services = DesktopHostServices::install(window);
    std::vector<std::string> errors;
    // The line is a view, so it is copied into a string before the callback returns. Other levels
    // are left out to keep the count at one error per refused link.
    stage::setLogSink([&errors](stage::LogLevel level, std::string_view line) {
        if (level == stage::LogLevel::Error)
            errors.emplace_back(line);
    });
    for (const char* url :
         {"file:///etc/passwd", "https://example.org/`id`", "https://example.org/\x1b[2J"}) {
        stage::callHostVoidWithString(kHostActivityClass, "requestUrl", url);
    }
    // The sink holds a reference to the local errors vector and must be gone before that vector
    // is.
    stage::setLogSink({});
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(errors.size(), 3u);
    // The escape byte 0x1b is logged as a question mark, so a refused link can't send control
    // sequences to the terminal that shows the log.
    EXPECT_EQ(errors[2],
              "desktop host: refused to open a link that is not a plain http(s) URL: "
              "https://example.org/?[2J");
}

TEST(ProgramLauncherTest, ArgumentsReachTheProgramUnparsedByAnyShell) {
    ScratchDir scratch;
    // As a file name this is one odd but legal word; read by a shell it would be several commands.
    // Finding a file with the full name proves that touch got the text as one argument.
    const fs::path oddName = scratch.path() / "a;touch injected $(touch injected2)";
    ProgramLauncher launcher;
    ASSERT_TRUE(launcher.start({"touch", oddName.string()}));
    // Waits until touch has ended, so the file checks below don't race with it.
    EXPECT_EQ(launcher.waitForChildren(), 1);
    EXPECT_TRUE(fs::exists(oddName));
    EXPECT_FALSE(fs::exists(scratch.path() / "injected"));
    EXPECT_FALSE(fs::exists("injected2"));
}

// The kernel keeps an ended child as a zombie until its parent waits for it; /proc shows it
// with the state 'Z'. Once reaped, its /proc entry is gone.
bool isReaped(pid_t child) {
    // Also true for pid 0 or a number that was never in use, so a caller must first make sure it
    // has a real child's pid.
    return !fs::exists("/proc/" + std::to_string(child));
}

// Nothing calls start() or waitForChildren() again before the check, so the child can disappear
// from /proc only if the launcher reaps it by itself.
TEST(ProgramLauncherTest, EveryChildIsReapedSoonAfterItEndsWithoutAnotherStart) {
    ProgramLauncher launcher;
    ScratchDir scratch;
    // The path is passed after the script, where sh -c makes it $0, so the script needs no quoting
    // for it. $$ is the shell's own pid, the one the launcher has to reap.
    const fs::path pidFile = scratch.path() / "pid";
    // The child writes its own pid and ends at once.
    ASSERT_TRUE(launcher.start({"sh", "-c", "echo $$ > \"$0\"", pidFile.string()}));
    pid_t child = 0;
    // Bounded waits: far beyond the reaper's interval, and they end as soon as the state shows.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The file may not exist yet or may still be empty; in both cases the read leaves child at 0
    // and the loop tries again.
    while (child == 0 && std::chrono::steady_clock::now() < giveUp) {
        std::ifstream(pidFile) >> child;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(child, 0);
    while (!isReaped(child) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(isReaped(child)) << "child " << child << " is left a zombie";
    // The child was reaped before this call and is still counted, so the result covers children
    // that ended earlier too.
    EXPECT_EQ(launcher.waitForChildren(), 1);
}

// A program that can't be found and an empty argument list are both reported by start() itself,
// and neither adds to the count of children.
TEST(ProgramLauncherTest, AMissingProgramIsAFailure) {
    ProgramLauncher launcher;
    EXPECT_FALSE(launcher.start({"wingbeat-no-such-program"}));
    EXPECT_FALSE(launcher.start({}));
    EXPECT_EQ(launcher.waitForChildren(), 0);
}

// Of the 13 scores, the second 12 is a duplicate, which leaves 12 different ones; the lowest two,
// 2 and 1, fall off the board. The inner block ends the first run, so the second install has to
// read the scores back from the data folder.
TEST_F(DesktopServicesTest, TheLeaderboardKeepsTheBestTenDifferentScoresAcrossRuns) {
    {
        auto services = DesktopHostServices::install(options());
        for (int score : {5, 12, 12, 3, 40, 7, 1, 2, 9, 15, 22, 8, 6}) {
            stage::callHostVoidWithInt(kHostActivityClass, "addScore", score);
        }
    }
    auto services = DesktopHostServices::install(options());
    stage::callHostVoid(kHostActivityClass, "showLeaderboard");
    ASSERT_EQ(presented.size(), 1u);
    const std::string& board = presented[0];
    EXPECT_EQ(board.rfind("Leaderboard: ", 0), 0u);
    std::vector<int> shown;
    // Skips the 13 characters of "Leaderboard: ", which the fixture's callback put before the
    // text. Each line is then read as three words: rank, score and date.
    std::istringstream lines(board.substr(13));
    std::string rank, date;
    int score = 0;
    while (lines >> rank >> score >> date) shown.push_back(score);
    EXPECT_EQ(shown, (std::vector<int>{40, 22, 15, 12, 9, 8, 7, 6, 5, 3}));
    EXPECT_NE(board.find("2023-11-14"), std::string::npos);  // the clock's day
}

TEST(LocalLeaderboardTest, ADamagedFileKeepsItsReadableLines) {
    ScratchDir scratch;
    const fs::path file = scratch.path() / "leaderboard.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // board reads it. Only the lines with 30 and 25 hold exactly two numbers; a word, a date that
    // is no number and a third field each cost just their own line.
    std::ofstream(file) << "wingbeat leaderboard 1\n30 1700000000\ngarbage\n20 x\n10 1700000100 "
                           "extra\n25 1700000200\n";
    LocalLeaderboard board(file);
    ASSERT_EQ(board.entries().size(), 2u);
    EXPECT_EQ(board.entries()[0].score, 30);
    EXPECT_EQ(board.entries()[1].score, 25);

    // Without the expected first line nothing is taken from the file, not even the well-formed
    // score line.
    std::ofstream(file) << "not a leaderboard\n30 1700000000\n";
    EXPECT_TRUE(LocalLeaderboard(file).entries().empty());
    EXPECT_EQ(LocalLeaderboard(scratch.path() / "missing.txt").describe(), "No scores yet.");
}

// The -1 passed in is the fallback for a call nobody answers, so 0 right after the install is a
// real answer.
TEST_F(DesktopServicesTest, InGameSecondsCountWholeSecondsOfTheHostClockSinceInstall) {
    auto services = DesktopHostServices::install(options());
    EXPECT_EQ(stage::callHostLong(kHostActivityClass, "getInGameTimeSecs", -1), 0);
    clockSecs += 9.7;
    EXPECT_EQ(stage::callHostLong(kHostActivityClass, "getInGameTimeSecs", -1), 9);
    // The clock is now 3609.7 seconds past the install and the answer is 3609: the count runs from
    // the install, not from the previous call.
    clockSecs += 3600;
    EXPECT_EQ(stage::callHostLong(kHostActivityClass, "getInGameTimeSecs", -1), 3609);
}

TEST_F(DesktopServicesTest, LoadConfigAnswersTheShareDataOfTheHostConfiguration) {
    auto services = DesktopHostServices::install(options());
    const fs::path config = scratch.path() / "host_config.json";
    // Written after the install, so the configuration has to be read when loadConfig is called.
    // The answer is the shareData object alone, as JSON text, without its sibling "other".
    std::ofstream(config) << R"({"shareData": {"strings": {"top_url": "https://example.org/r"},)"
                             R"( "share_1": "https://example.org/s"}, "other": 1})";
    std::optional<std::string> share = stage::callHostString(kHttpUtilsClass, "loadConfig");
    ASSERT_TRUE(share);
    rapidjson::Document parsed;
    parsed.Parse(share->c_str());
    ASSERT_TRUE(parsed.IsObject());
    EXPECT_STREQ(parsed["strings"]["top_url"].GetString(), "https://example.org/r");
    EXPECT_STREQ(parsed["share_1"].GetString(), "https://example.org/s");
    EXPECT_FALSE(parsed.HasMember("other"));
}

TEST_F(DesktopServicesTest, LoadConfigAnswersNoneWithoutUsableShareData) {
    auto services = DesktopHostServices::install(options());
    const fs::path config = scratch.path() / "host_config.json";
    EXPECT_EQ(stage::callHostString(kHttpUtilsClass, "loadConfig"), std::nullopt) << "no file";
    // In turn: broken JSON, a root that is no object, shareData of the wrong type, and no
    // shareData at all. Opening the stream truncates the file, so each text replaces the one
    // before.
    for (const char* text : {"{", "[]", R"({"shareData": "x"})", R"({"share": {}})"}) {
        std::ofstream(config) << text;
        EXPECT_EQ(stage::callHostString(kHttpUtilsClass, "loadConfig"), std::nullopt) << text;
    }
}

TEST(DesktopServicesConfigTest, TheShippedHostConfigurationHasShareData) {
    DesktopHostOptions chosen;
    chosen.dataDir = fs::temp_directory_path() / "wingbeat-desktop-shipped-config";
    chosen.configFile = fs::path(WINGBEAT_SOURCE_DIR) / "hosts/desktop/services/host_config.json";
    auto services = DesktopHostServices::install(chosen);
    std::optional<std::string> share = stage::callHostString(kHttpUtilsClass, "loadConfig");
    ASSERT_TRUE(share);
    rapidjson::Document parsed;
    parsed.Parse(share->c_str());
    // Presence is checked before the lookups below because RapidJSON's operator[] asserts on a
    // missing member.
    ASSERT_TRUE(parsed.IsObject() && parsed.HasMember("strings") && parsed.HasMember("share_1"));
    // The links shipped to players must pass the same check that requestUrl applies, or the share
    // button would do nothing.
    EXPECT_TRUE(isOpenableWebLink(parsed["share_1"].GetString()));
    EXPECT_TRUE(isOpenableWebLink(parsed["strings"]["top_url"].GetString()));
}

TEST_F(DesktopServicesTest, AnOrderIsConfirmedByThePlayerAndReportedFromTheStoresThread) {
    struct Case {
        int playsConfirmed;
        int reported;
    };
    // A negative answer counts as no purchase: -4 is reported as 0 plays.
    const Case cases[] = {{3, 3}, {0, 0}, {-4, 0}};
    for (const Case& c : cases) {
        // A promise takes one value only, so every case needs its own. It is declared before the
        // services and so outlives them.
        std::promise<std::pair<stage::PurchaseResult, std::thread::id>> report;
        DesktopHostOptions chosen = options();
        chosen.confirmPurchase = [&c] { return c.playsConfirmed; };
        chosen.purchaseReceiver = [&report](const stage::PurchaseResult& result) {
            report.set_value({result, std::this_thread::get_id()});
        };
        auto services = DesktopHostServices::install(chosen);
        stage::callHostVoid(kHostActivityClass, "createProductOrder");
        // Blocks until the receiver has run. The thread id was taken inside the receiver, so
        // comparing it with this thread's shows where the report came from.
        auto [result, thread] = report.get_future().get();
        EXPECT_EQ(result.plays, c.reported);
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

// Here the answer function is kept instead of being called at once, as a dialog would do while the
// player decides. The order call must return with the offer already made, and nothing may be
// reported until the answer is given.
TEST_F(DesktopServicesTest, AnOfferAnsweredLaterIsReportedWhenThePlayerAnswers) {
    std::function<void(int)> pendingAnswer;
    std::promise<stage::PurchaseResult> report;
    DesktopHostOptions chosen = options();
    chosen.offerProduct = [&pendingAnswer](std::function<void(int)> answer) {
        pendingAnswer = std::move(answer);
    };
    chosen.purchaseReceiver = [&report](const stage::PurchaseResult& result) {
        report.set_value(result);
    };
    auto services = DesktopHostServices::install(chosen);
    stage::callHostVoid(kHostActivityClass, "createProductOrder");
    std::future<stage::PurchaseResult> reported = report.get_future();
    ASSERT_TRUE(pendingAnswer);
    EXPECT_EQ(reported.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    pendingAnswer(2);
    EXPECT_EQ(reported.get().plays, 2);
}

// With openLink set, accepted links go to that callback and xdg-open is not started, but the link
// check still comes first.
TEST_F(DesktopServicesTest, AHostsOwnOpenerGetsOnlyTheLinksThatPassTheCheck) {
    std::vector<std::string> opened;
    DesktopHostOptions chosen = options();
    chosen.opensLinks = true;
    chosen.openLink = [&opened](const std::string& url) { opened.push_back(url); };
    auto services = DesktopHostServices::install(chosen);
    for (const char* url : {"https://example.org/share", "javascript:alert(1)"})
        stage::callHostVoidWithString(kHostActivityClass, "requestUrl", url);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/share"});
    EXPECT_TRUE(started.empty());
}

TEST_F(DesktopServicesTest, HeadlessRunsBuyTheStoresProductAndInjectedResultsTakeTheStoresPath) {
    // Two promises because each can be set once; the counter sends the first report to one and
    // later reports to the other.
    std::promise<stage::PurchaseResult> first, second;
    int received = 0;
    DesktopHostOptions chosen = options();
    chosen.confirmPurchase = nullptr;
    chosen.purchaseReceiver = [&](const stage::PurchaseResult& result) {
        (received++ == 0 ? first : second).set_value(result);
    };
    auto services = DesktopHostServices::install(chosen);
    stage::callHostVoid(kHostActivityClass, "createProductOrder");
    // What the purchase dialog offers (engine/host/store_product.h) is what the store grants.
    EXPECT_EQ(first.get_future().get().plays, stage::kStoreProduct.plays);
    // The first report has already been waited for, so the counter has moved on and this result
    // lands in the second promise.
    services->reportPurchaseFromStore({9});
    EXPECT_EQ(second.get_future().get().plays, 9);
}

TEST_F(DesktopServicesTest, ClockReadingsBeyondAnyDateGiveClampedSecondsNotAnOverflow) {
    // Installing at clock 0 makes the in-game seconds equal to the reading set in each case.
    clockSecs = 0;
    auto services = DesktopHostServices::install(options());
    struct Case {
        double clockSecs;
        std::int64_t inGameSecs;
    };
    // Converting a double outside the range of int64 is undefined in C++, so such readings must be
    // clamped first; 9.3e18 is just above the maximum of about 9.22e18. NaN gives 0, and -0.5
    // gives -1 because seconds are rounded down, not towards zero.
    const Case cases[] = {
        {1e300, std::numeric_limits<std::int64_t>::max()},
        {-1e300, std::numeric_limits<std::int64_t>::min()},
        {9.3e18, std::numeric_limits<std::int64_t>::max()},
        {std::nan(""), 0},
        {-0.5, -1},
    };
    for (const Case& c : cases) {
        clockSecs = c.clockSecs;
        // The fallback is 7 here because the usual -1 is the right answer for the last case and
        // would hide an unanswered call.
        EXPECT_EQ(stage::callHostLong(kHostActivityClass, "getInGameTimeSecs", 7), c.inGameSecs)
            << c.clockSecs;
        EXPECT_TRUE(stage::callHostVoidWithInt(kHostActivityClass, "addScore", 1));
    }
}

TEST_F(DesktopServicesTest, TheOtherHostMethodsHaveDesktopAnswers) {
    auto services = DesktopHostServices::install(options());
    std::vector<std::string> lines;
    stage::setLogSink(
        [&lines](stage::LogLevel, std::string_view line) { lines.emplace_back(line); });
    EXPECT_TRUE(stage::callHostVoid(kHttpUtilsClass, "showAd"));
    EXPECT_TRUE(stage::callHostVoid(kHostActivityClass, "showFullAd"));
    EXPECT_TRUE(stage::callHostVoid(kHostActivityClass, "showCbAd"));
    EXPECT_TRUE(stage::callHostVoidWithInt(kHostActivityClass, "onBuyPressed", 2));
    stage::setLogSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "desktop host: showAd asked for; the desktop shows no ads",
                         "desktop host: showFullAd asked for; the desktop shows no ads",
                         "desktop host: showCbAd asked for; the desktop shows no ads",
                         "desktop host: buy button 2 pressed"}));

    // In these checks the fallback differs from the expected answer, so a call that reached no
    // host method would fail the test.
    EXPECT_FALSE(stage::callHostBool(kHostActivityClass, "isCanShowCbAd", true));
    EXPECT_TRUE(
        stage::callHostVoidWithStrings(kHostActivityClass, "showTipDialog", "Tip", "Tap to fly"));
    EXPECT_EQ(presented, std::vector<std::string>{"Tip: Tap to fly"});
    EXPECT_EQ(stage::callHostInt(stage::kLanguageClass, "isZH", 1), 0);
    // For the encrypt class, no value is the expected result: the desktop gives no text back.
    EXPECT_EQ(stage::callHostStringWithString(stage::kEncryptClass, "decrypt", "x"), std::nullopt);
    EXPECT_EQ(stage::callHostString(stage::kEncryptClass, "test"), std::nullopt);
}

TEST_F(DesktopServicesTest, ChineseLocalesAnswerIsZh) {
    struct Case {
        const char* locale;
        int isZH;
    };
    for (const Case& c :
         {Case{"zh_CN.UTF-8", 1}, Case{"zh_TW", 1}, Case{"en_US.UTF-8", 0}, Case{"C", 0}}) {
        DesktopHostOptions chosen = options();
        chosen.locale = c.locale;
        // The services of one pass are destroyed at its end, before the next locale is installed.
        auto services = DesktopHostServices::install(chosen);
        EXPECT_EQ(stage::callHostInt(stage::kLanguageClass, "isZH", -1), c.isZH) << c.locale;
    }
}

TEST_F(DesktopServicesTest, TheDeviceIdIsMadeOnceAndKept) {
    std::string first;
    {
        auto services = DesktopHostServices::install(options());
        // A missing answer becomes an empty string, which then fails the length check below.
        first = stage::callHostString(kHostActivityClass, "getDeviceId").value_or("");
        EXPECT_EQ(stage::callHostString(kHostActivityClass, "getDeviceId"), first);
    }
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    // A second install on the same data folder has to find the stored id; a newly made one would
    // differ.
    auto services = DesktopHostServices::install(options());
    EXPECT_EQ(stage::callHostString(kHostActivityClass, "getDeviceId"), first);
}

// Once the object is gone, the same calls return the caller's fallback of -1 again, which shows
// that its destruction unregisters the answers.
TEST_F(DesktopServicesTest, RemovingTheServicesLeavesTheDefaults) {
    auto services = DesktopHostServices::install(options());
    EXPECT_EQ(stage::callHostInt(stage::kLanguageClass, "isZH", -1), 0);
    services.reset();
    EXPECT_EQ(stage::callHostInt(stage::kLanguageClass, "isZH", -1), -1);
    EXPECT_EQ(stage::callHostLong(kHostActivityClass, "getInGameTimeSecs", -1), -1);
}

}  // namespace
}  // namespace wingbeat
