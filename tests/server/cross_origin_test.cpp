// CORS for the browser build: the preflight is answered for the allowed origins only, answers to
// an allowed page name its origin, and no answer names an origin the list does not allow.
#include <gtest/gtest.h>

#include <string>

#include "tests/server/loopback_game_server.h"

namespace server {
namespace {

using testing::GameServerFixture;

constexpr const char* kAllowOrigin = "Access-Control-Allow-Origin";

httplib::Result preflight(GameServerFixture& server, const std::string& origin,
                          const std::string& method = "GET") {
    httplib::Client client("127.0.0.1", server.port());
    return client.Options(kServerTimePath, {{"Origin", origin},
                                            {"Access-Control-Request-Method", method},
                                            {"Access-Control-Request-Headers", "content-type"}});
}

TEST(CrossOriginTest, ThePreflightOfAnAllowedPageIsAnsweredWithWhatItMaySend) {
    GameServerFixture server("{}");
    for (const char* origin : {"http://127.0.0.1:8080", "http://localhost:8080"}) {
        SCOPED_TRACE(origin);
        auto res = preflight(server, origin);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 204);
        EXPECT_EQ(res->get_header_value(kAllowOrigin), origin);
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Methods"), "GET, HEAD, OPTIONS");
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
        EXPECT_EQ(res->get_header_value("Access-Control-Max-Age"), "600");
        EXPECT_EQ(res->get_header_value("Vary"), "Origin");
    }
}

TEST(CrossOriginTest, PagesTheListDoesNotAllowAreNeverNamed) {
    GameServerFixture server("{}");
    struct Case {
        const char* origin;
        const char* method;
    };
    for (const Case& c : {Case{"http://127.0.0.1:8081", "GET"}, Case{"http://evil.example", "GET"},
                          Case{"null", "GET"}, Case{"http://localhost:8080", "POST"}}) {
        SCOPED_TRACE(std::string(c.origin) + " " + c.method);
        auto res = preflight(server, c.origin, c.method);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 403);
        if (std::string(c.method) != "GET")
            continue;
        EXPECT_FALSE(res->has_header(kAllowOrigin));
        // The answer itself still comes (a page of the same origin or a native client may
        // read it), without the header that would let the page read it.
        auto get = server.get(kServerTimePath, {{"Origin", c.origin}});
        ASSERT_TRUE(get);
        EXPECT_EQ(get->status, 200);
        EXPECT_FALSE(get->has_header(kAllowOrigin));
    }
}

TEST(CrossOriginTest, AnswersToAnAllowedPageNameItsOriginAndOthersNone) {
    GameServerFixture server(R"({"commands": {"getUserInfo": {"uid": "1"}}})");
    auto fromPage = server.get("/Web/Api.php?method=getUserInfo&uid=3",
                               {{"Origin", "http://localhost:8080"}});
    ASSERT_TRUE(fromPage);
    EXPECT_EQ(fromPage->get_header_value(kAllowOrigin), "http://localhost:8080");
    EXPECT_EQ(fromPage->body, R"({"method":"getUserInfo","data":"{\"uid\":\"3\"}"})");

    auto native = server.get("/Web/Api.php?method=getUserInfo&uid=3");
    ASSERT_TRUE(native);
    EXPECT_FALSE(native->has_header(kAllowOrigin));
    EXPECT_EQ(native->body, fromPage->body);
}

TEST(CrossOriginTest, TheListIsConfigurableAndAStarAllowsEveryPage) {
    GameServerConfig config;
    config.allowedOrigins = {"https://play.wingbeat.example"};
    GameServerFixture listed("{}", config);
    EXPECT_EQ(preflight(listed, "https://play.wingbeat.example")->status, 204);
    EXPECT_EQ(preflight(listed, "http://localhost:8080")->status, 403);

    config.allowedOrigins = {"*"};
    GameServerFixture any("{}", config);
    auto res = preflight(any, "http://anywhere.example:1234");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 204);
    // The list's entry is named, never the request's bytes.
    EXPECT_EQ(res->get_header_value(kAllowOrigin), "*");
}

}  // namespace
}  // namespace server
