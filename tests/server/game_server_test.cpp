/*
 * Checks the game server's answers over real HTTP on the loopback interface, and its answers
 * reader and command-line reader by direct calls. Server tests hand JSON text to a fixture,
 * request a path and compare status and body, going through tables of cases where one rule has
 * several inputs. Command and ad data travel as JSON text inside a JSON string, so those checks
 * parse twice or compare the inner text. Log output is read back from a temporary file once the
 * server is gone.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "server/answer_book.h"
#include "server/game_routes.h"
#include "server/server_options.h"
#include "tests/server/loopback_game_server.h"

namespace server {
namespace {

using testing::GameServerFixture;
using testing::kClockMs;
using testing::RawClient;

// The entries cover different paths: status 3 cannot be mistaken for the default 1, getUserInfo
// has a uid that a request can replace, getFarmInfo has none, and brokenOnPurpose is a plain
// string that is handed on unchanged.
const char* const kAnswers = R"({
  "adSettings": {"method": "getAdString", "status": 3,
                 "data": {"ad_start": 5, "more_url": "https://wingbeat.example/more"}},
  "commands": {
    "getUserInfo": {"uid": "1", "gold": 120},
    "getFarmInfo": {"monster_1_id": 101},
    "brokenOnPurpose": "{not json"
  }
})";

// Text that does not parse leaves a null document, so an IsObject check on the result also catches
// broken JSON.
rapidjson::Document parseJson(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    return document;
}

TEST(GameServerTest, ServerTimeComesFromTheClockUnlessTheAnswersFixIt) {
    struct Case {
        const char* answers;
        std::int64_t timestampMs;
    };
    // A null timestamp counts the same as a missing one and falls back to the test clock; a given
    // one is used as it is, even when negative.
    const Case cases[] = {
        {"{}", kClockMs},
        {R"({"serverTime": {"timestamp": null}})", kClockMs},
        {R"({"serverTime": {"timestamp": 1700000000000}})", 1700000000000},
        {R"({"serverTime": {"timestamp": -5000}})", -5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        GameServerFixture server(c.answers);
        auto res = server.get(kServerTimePath);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(res->body, "{\"timestamp\":" + std::to_string(c.timestampMs) + "}");
    }
}

TEST(GameServerTest, AdSettingsCarryTheirKeysAsJsonTextInsideData) {
    GameServerFixture server(kAnswers);
    auto res = server.get(kAdSettingsPath);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    auto outer = parseJson(res->body);
    ASSERT_TRUE(outer.IsObject());
    EXPECT_STREQ(outer["method"].GetString(), "getAdString");
    EXPECT_EQ(outer["status"].GetInt(), 3);
    ASSERT_TRUE(outer["data"].IsString());
    // The data value is a string holding JSON of its own and has to be parsed a second time; an
    // object nested directly would fail the IsString check.
    auto inner = parseJson(outer["data"].GetString());
    ASSERT_TRUE(inner.IsObject());
    EXPECT_EQ(inner["ad_start"].GetInt(), 5);
    EXPECT_STREQ(inner["more_url"].GetString(), "https://wingbeat.example/more");
}

TEST(GameServerTest, AdSettingsMissingFromTheAnswersStillHaveTheGamesShape) {
    GameServerFixture server("{}");
    auto res = server.get(kAdSettingsPath);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, R"({"method":"getAdString","status":1,"data":"{}"})");
}

TEST(GameServerTest, CommandsAnswerWithTheirMethodAndDataText) {
    struct Case {
        const char* target;
        const char* method;
        const char* data;
    };
    // A uid in the request replaces the stored one: uid=42 turns "1" into "42", and without it the
    // "1" stays.
    const Case cases[] = {
        {"/Web/Api.php?method=getUserInfo", "getUserInfo", R"({"uid":"1","gold":120})"},
        {"/Web/Api.php?method=getUserInfo&uid=42", "getUserInfo", R"({"uid":"42","gold":120})"},
        // The game's host suffix may put a path in front.
        {"/wingbeat/v2/Web/Api.php?method=getUserInfo&uid=7", "getUserInfo",
         R"({"uid":"7","gold":120})"},
        // Data without "uid" gets none, whatever the request says.
        {"/Web/Api.php?method=getFarmInfo&uid=42", "getFarmInfo", R"({"monster_1_id":101})"},
        {"/Web/Api.php?method=brokenOnPurpose", "brokenOnPurpose", "{not json"},
    };
    GameServerFixture server(kAnswers);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto res = server.get(c.target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        auto answer = parseJson(res->body);
        ASSERT_TRUE(answer.IsObject());
        EXPECT_STREQ(answer["method"].GetString(), c.method);
        // The inner text is compared character by character, so key order counts as well; the
        // broken entry passes because it is not parsed here.
        EXPECT_STREQ(answer["data"].GetString(), c.data);
    }
}

TEST(GameServerTest, CommandRequestsTheAnswersCannotServeAreRefusedWithAJsonError) {
    struct Case {
        const char* target;
        int status;
        const char* body;
    };
    // An unknown method gives 404, a missing or empty one 400. In the second case %22%0A decodes
    // to a quote and a line break, which must come back escaped or the error body would not be
    // valid JSON.
    const Case cases[] = {
        {"/Web/Api.php?method=noSuchCommand", 404, R"({"error":"unknown method noSuchCommand"})"},
        {"/Web/Api.php?method=%22%0A", 404, R"({"error":"unknown method \"\n"})"},
        {"/Web/Api.php", 400, R"({"error":"no method"})"},
        {"/Web/Api.php?method=", 400, R"({"error":"no method"})"},
    };
    GameServerFixture server(kAnswers);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto res = server.get(c.target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->body, c.body);
    }
}

TEST(GameServerTest, EachRequestIsLoggedOnOnePrintableLine) {
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    {
        GameServerConfig config;
        // The server writes to the descriptor beneath the stdio stream, so the stream must stay
        // open until the server is gone.
        config.logFd = ::fileno(log);
        GameServerFixture server(kAnswers, config);
        server.get(kServerTimePath);
        // Raw UTF-8 must not reach a reader's terminal as it is; a terminal escape is refused
        // before it is read.
        for (const char* target : {"/Web/Api.php?method=caf\xc3\xa9", "/\x1b[2J"}) {
            // A raw connection sends these bytes as they stand, where an HTTP client library might
            // encode or refuse them.
            RawClient raw(server.port());
            raw.send(std::string("GET ") + target + " HTTP/1.1\r\nHost: t\r\n"
                     "Connection: close\r\n\r\n");
            // Waiting for the close before the next request keeps the log lines in the order
            // checked below.
            raw.answerUntilClosed();
        }
    }  // the server has drained: every line is written
    // The descriptor shares its offset with the stream, so after the writing it has to go back to
    // the start.
    std::rewind(log);
    std::vector<std::string> lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, log)) lines.emplace_back(buffer);
    std::fclose(log);
    ASSERT_EQ(lines.size(), 3u);
    // The sizes are those of the bodies: a 13-digit time gives 27 bytes, and the unknown-method
    // error with its 5-byte name gives 32. The refused request has dashes for method and path, and
    // its size is left open.
    const char* const expected[] = {
        " 127.0.0.1 GET /Web/Time.php -> 200 (27 bytes)\n",
        R"( 127.0.0.1 GET /Web/Api.php?method=caf\xc3\xa9 -> 404 (32 bytes))" "\n",
        " 127.0.0.1 - - -> 400 (",
    };
    // The size check above keeps the index within the expected list. The find must return 20, the
    // length of a UTC stamp to the second, so nothing may stand between stamp and address.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // "2027-01-03T18:00:00Z" before it.
        EXPECT_EQ(lines[i].find(expected[i]), 20u) << lines[i];
    }
}

TEST(AnswerBookTest, AnswersFilesThatCannotServeAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"{\"commands\": ", "not JSON"},
        {"[]", "the root is not an object"},
        {R"({"serverTime": 5})", "\"serverTime\" is not an object"},
        {R"({"serverTime": {"timestamp": "soon"}})", "\"serverTime.timestamp\" is not an integer"},
        {R"({"adSettings": {"method": 1}})", "\"adSettings.method\" is not a string"},
        {R"({"adSettings": {"status": "ok"}})", "\"adSettings.status\" is not an integer"},
        {R"({"commands": []})", "\"commands\" is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(AnswerBook::parse(c.json, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(AnswerBookTest, CommittedAnswersServeEveryCommandTheGameHandles) {
    std::string error;
    auto book = AnswerBook::load(WINGBEAT_DEFAULT_ANSWERS, error);
    ASSERT_TRUE(book) << error;
    for (const char* method : {"getUserInfo", "userBuy", "getFarmInfo", "collectFarm",
                               "refreshFarmInfo", "getMissionInfo"}) {
        SCOPED_TRACE(method);
        auto answer = book->commandAnswer(method, "");
        ASSERT_TRUE(answer);
        auto outer = parseJson(*answer);
        // A stricter rule than the server's own: it hands on text that is not JSON, but the
        // committed data must be an object.
        EXPECT_TRUE(parseJson(outer["data"].GetString()).IsObject());
    }
    auto ads = parseJson(parseJson(book->adSettingsAnswer())["data"].GetString());
    for (const char* key :
         {"ad_start", "ad_pause", "ad_exit", "assess_url", "more_url", "visit_url", "is_show_admob",
          "is_show_cb", "show_admob_per", "show_cb_per"}) {
        EXPECT_TRUE(ads.HasMember(key)) << key;
    }
}

TEST(AnswerBookTest, AnswersFilesThatAreNoSmallRegularFileAreRefusedWithTheirPath) {
    struct Case {
        const char* path;
        const char* reason;
    };
    // Reading /dev/zero would not end, so its type has to be checked before its content. The
    // message is compared whole, path included.
    for (const Case& c :
         {Case{"/nonexistent/answers.json", "no such file"},
          Case{"/dev/zero", "is not a regular file"}, Case{"/", "is a folder, not a file"}}) {
        std::string error;
        EXPECT_FALSE(AnswerBook::load(c.path, error));
        EXPECT_EQ(error, std::string("answers file \"") + c.path + "\": " + c.reason);
    }
}

TEST(AnswerBookTest, DeepNestingIsRefusedWithAClearErrorAndUsableDepthsServe) {
    auto nested = [](std::size_t depth) {
        return R"({"commands": {"deep": )" + std::string(depth, '[') + std::string(depth, ']') +
               "}}";
    };
    std::string error;
    // A million levels: a recursive parser or writer would overflow its stack here.
    EXPECT_FALSE(AnswerBook::parse(nested(1'000'000), error));
    EXPECT_NE(error.find("nest deeper than the answers allow (64 levels)"), std::string::npos)
        << error;
    // The root object and "commands" take up two levels, so with a limit of 64 the value itself
    // may nest 62 deep.
    auto book = AnswerBook::parse(nested(kMaxAnswerDepth - 2), error);
    ASSERT_TRUE(book) << error;
    EXPECT_TRUE(book->commandAnswer("deep", ""));
}

TEST(ServerOptionsTest, CommandLinesAreReadOrRefused) {
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
        int port;
        const char* bind;
        const char* answers;
        // From here on, the defaults are the values expected when the option is not given.
        std::size_t threads = 1;
        std::vector<std::string> origins = {};
        std::size_t perAddress = 0;
    };
    // In refused cases the port, bind and answers entries are fillers that are not compared.
    // Limits are tried from outside, such as port 65536 and 257 threads. Zero is refused for
    // --max-per-address although 0 is the value without the option, whereas port 0 is accepted,
    // which in a bind asks the system for a free port.
    const Case cases[] = {
        {{}, true, kDefaultPort, "127.0.0.1", ""},
        {{"--port", "0"}, true, 0, "127.0.0.1", ""},
        {{"--port", "9000", "--bind", "0.0.0.0", "--answers", "a.json"},
         true,
         9000,
         "0.0.0.0",
         "a.json"},
        {{"--threads", "4", "--allow-origin", "https://play.wingbeat.example", "--allow-origin",
          "*"},
         true,
         kDefaultPort,
         "127.0.0.1",
         "",
         4,
         {"https://play.wingbeat.example", "*"}},
        {{"--max-per-address", "4096"}, true, kDefaultPort, "127.0.0.1", "", 1, {}, 4096},
        {{"--max-per-address", "0"}, false, 0, "", ""},
        {{"--port", "65536"}, false, 0, "", ""},
        {{"--port", "-1"}, false, 0, "", ""},
        {{"--port", "80x"}, false, 0, "", ""},
        {{"--port"}, false, 0, "", ""},
        {{"--bind", ""}, false, 0, "", ""},
        {{"--threads", "0"}, false, 0, "", ""},
        {{"--threads", "257"}, false, 0, "", ""},
        {{"--allow-origin", "127.0.0.1:8080"}, false, 0, "", ""},
        {{"--allow-origin", "http://a.example/path"}, false, 0, "", ""},
        {{"--verbose"}, false, 0, "", ""},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.arguments) joined += a + " ";
        SCOPED_TRACE(joined);
        std::string error;
        auto options = parseServerOptions(c.arguments, error);
        // A wrong verdict ends the whole test, so the lines below can rely on the options matching
        // the case.
        ASSERT_EQ(options.has_value(), c.accepted) << error;
        if (!options) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options->port, c.port);
        EXPECT_EQ(options->bindAddress, c.bind);
        EXPECT_EQ(options->answersPath, c.answers);
        EXPECT_EQ(options->threads, c.threads);
        EXPECT_EQ(options->allowedOrigins, c.origins);
        EXPECT_EQ(options->maxConnectionsPerAddress, c.perAddress);
    }
}

}  // namespace
}  // namespace server
