// Where requests go: as addressed, nowhere, or to the one server a host names.
#include <gtest/gtest.h>

#include "engine/http/http_route.h"

namespace stage {
namespace {

TEST(HttpRouteTest, ARouteToAServerKeepsEverythingAfterTheUrlsOrigin) {
    const HttpRoute route = HttpRoute::to("http://127.0.0.1:9000");
    struct Case {
        const char* url;
        std::optional<std::string> sent;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8765/Web/Time.php", "http://127.0.0.1:9000/Web/Time.php"},
        {"https://game.example/wingbeat/Web/Api.php?method=getUserInfo&uid=1",
         "http://127.0.0.1:9000/wingbeat/Web/Api.php?method=getUserInfo&uid=1"},
        {"http://game.example?x=1#top", "http://127.0.0.1:9000?x=1#top"},
        {"http://game.example", "http://127.0.0.1:9000"},
        {"game.example/Web/Time.php", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(route.apply(c.url), c.sent) << c.url;
    EXPECT_EQ(HttpRoute::asAddressed().apply("http://a.example/x"), "http://a.example/x");
    // Even a well-formed URL gives nullopt here, the same answer that a route to a server gives
    // for a malformed one.
    EXPECT_EQ(HttpRoute::nowhere().apply("http://a.example/x"), std::nullopt);
}

TEST(HttpRouteTest, ServerOriginsAreReadOrRefused) {
    struct Case {
        const char* text;
        std::optional<std::string> origin;
    };
    const Case cases[] = {
        {"127.0.0.1:8765", "http://127.0.0.1:8765"},
        {"localhost", "http://localhost"},
        {"http://game.example:80/", "http://game.example:80"},
        {"https://game-1.example", "https://game-1.example"},
        {"", std::nullopt},
        {"http://", std::nullopt},
        {"ftp://game.example", std::nullopt},
        {"game.example:0", std::nullopt},
        {"game.example:65536", std::nullopt},
        {"game.example:", std::nullopt},
        {"game.example/Web", std::nullopt},
        {"user@game.example", std::nullopt},
        {"game example", std::nullopt},
        {"-game.example", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseServerOrigin(c.text), c.origin) << c.text;
}

}  // namespace
}  // namespace stage
