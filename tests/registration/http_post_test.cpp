#include "registration/http_post.h"

#include <gmock/gmock.h>

#include "registration/servers.h"
#include "support/test_machine.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

OSErr Post(std::string_view server, const ProxySettings& proxy = {}, std::string_view body = "a=1") {
  return HTTPPostHandle(server, "/relay", body, proxy, [] { return false; });
}

TEST(HttpPost, SendsTheExactRequest) {
  const WebServer server;
  const std::string body = std::string(9999, 'x') + "\xE9";
  EXPECT_EQ(Post(server.address(), {.enabled = false, .server = {"unused.example"}}, body), noErr);
  EXPECT_THAT(server.requests(),
              ElementsAre("POST /relay HTTP/1.0\r\nHost: " + server.address() +
                          "\r\nCookie: ;\r\n"
                          "User-Agent: Mozilla/4.0 (compatible; Macintosh)\r\n"
                          "Content-type: application/x-www-form-urlencoded\r\n"
                          "Referer: http://" +
                          server.address() + "/relay\r\nContent-Length: 10000\r\n\r\n" + body));

  const WebServer another;
  EXPECT_EQ(HTTPPostHandle(another.address(), "relay", "", {}, [] { return false; }), noErr);
  EXPECT_THAT(another.requests(), ElementsAre(StartsWith("POST /relay HTTP/1.0\r\n")));
}

TEST(HttpPost, OnlyAGoodStatusCountsAsDelivered) {
  const std::pair<Reply, OSErr> cases[] = {
      {{"HTTP/1.0 209 Fine\r\n\r\n"}, noErr},
      {{.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", .trickles = true, .staysOpen = true},
       noErr},
      {{"HTTP/1.1 200 OK\r\n\r\n" + std::string(300'000, 'x')}, noErr},
      {{"HTTP/1.1 204\r\n\r\n"}, noErr},
      {{"HTTP/1.1 20x Odd\r\n\r\n"}, noErr},
      {{"HTTP/1.1 210 Odd\r\n\r\n"}, 210},
      {{"XTTP/1.0 404 Not Found\r\n\r\n"}, 404},
      {{"http/1.1 200 OK\r\n\r\n"}, 200},
      {{.bytes = "HTTP/1.0 500", .trickles = true, .staysOpen = true}, 500},
      {{"HTTP/1.1 302 Found\r\nLocation: http://elsewhere.example/x\r\n\r\n"}, kRedirected},
      {{"HTTP/1.1 302 Found\r\n\r\n"}, kRedirectedNowhere},
      {{""}, kClosedWithoutAnswer},
      {{"HTTP/1.1 20"}, noErr},
      {{"HTTP/1.1 3"}, kClosedWithoutAnswer},
      {{"HTTP/1.1 000 None\r\n\r\n"}, kUnreadableStatus},
      {{.bytes = "\xFF\x01rubbish200 rubbish", .staysOpen = true}, 200},
      {{.bytes = "\xFF\x01rubbish 20 rubbish", .staysOpen = true}, kUnreadableStatus},
  };
  for (const auto& [reply, expected] : cases) {
    EXPECT_EQ(Post(WebServer({reply}).address()), expected) << reply.bytes.substr(0, 40);
  }
  EXPECT_EQ(Post(ReservedPort().address()), kECONNREFUSEDErr);
  EXPECT_NE(Post(WebServer({{.bytes = "", .reads = false}}).address(), {}, std::string(1 << 20, 'x')), noErr);
}

TEST(HttpPost, TellsHowMuchOfTheBodyHasArrived) {
  // The reply, and what the last report says of the body: its bytes and its length.
  const std::tuple<Reply, int32_t, int32_t> cases[] = {
      {{.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", .staysOpen = true}, 5, 5},
      {{.bytes = "HTTP/1.0 200 OK\r\n\r\nabc", .trickles = true}, 3, -1},
  };
  for (const auto& [reply, body, length] : cases) {
    const WebServer server({reply});
    int32_t blocks = 0;
    std::pair<int32_t, int32_t> last;
    const auto progress = [&](int32_t block, int32_t bodySoFar, int32_t contentLength) {
      blocks += block;
      last = {bodySoFar, contentLength};
    };
    ASSERT_EQ(HTTPPostHandle(
                  server.address(), "/", "", {}, [] { return false; }, progress),
              noErr);
    EXPECT_EQ(blocks, int32_t(reply.bytes.size()));
    EXPECT_EQ(last, std::pair(body, length)) << reply.bytes;
  }
}

TEST(HttpPost, AStalledExchangeCanBeCancelled) {
  // The second server never reads, so the wait is for room to send.
  for (const bool reads : {true, false}) {
    const WebServer server({{.bytes = "HTTP/1.", .staysOpen = true, .reads = reads}});
    const std::string body(reads ? 1 : 64 << 20, 'x');
    int asked = 0;
    EXPECT_EQ(HTTPPostHandle(server.address(), "/", body, {}, [&] { return ++asked > 5; }),
              kExchangeCancelled);
  }
}

TEST(HttpPost, GoesThroughARealProxyWithTheRightPasswordOnly) {
  const TestMachine machine;
  const WebServer server;
  const ProxyServer proxy(machine.root(), "ada", "secret");
  ProxySettings settings = {true, {"127.0.0.1", proxy.port().number()}, "ada", "wrong"};

  EXPECT_THAT(Post(server.address(), settings), testing::AnyOf(401, 407));
  settings.password = "";
  EXPECT_EQ(Post(server.address(), settings), 407);
  EXPECT_THAT(server.requests(), IsEmpty());

  settings.password = "secret";
  ASSERT_EQ(Post(server.address(), settings, "a=\xE9+%26"), noErr);
  const std::string request = server.requests().at(0);
  EXPECT_THAT(request, StartsWith("POST /relay HTTP/1."));
  EXPECT_THAT(request, HasSubstr("tinyproxy"));
  // The proxy passes on every line of the head but its own credentials.
  for (const std::string& line :
       {"Host: " + server.address(), std::string("Cookie: ;"),
        std::string("User-Agent: Mozilla/4.0 (compatible; Macintosh)"),
        std::string("Content-type: application/x-www-form-urlencoded"),
        "Referer: http://" + server.address() + "/relay", std::string("Content-Length: 7")}) {
    EXPECT_THAT(request, HasSubstr("\r\n" + line + "\r\n"));
  }
  EXPECT_THAT(request, Not(HasSubstr("Proxy-Authorization")));
  EXPECT_EQ(BodyOf(request), "a=\xE9+%26");
}

TEST(HttpPost, CredentialsAreBase64WithPadding) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"ada:s\xFF\xFE", "YWRhOnP//g=="}};
  for (const auto& [text, encoded] : cases) EXPECT_EQ(CStrToBase64(text), encoded) << text;
}

TEST(HttpPost, NoNameOrCredentialAddsALineToTheHead) {
  const WebServer proxy({Reply{}, Reply{}});
  ProxySettings settings = {true, SplitHostAndPort(proxy.address()), "a\r\nX: 1", "b"};
  EXPECT_EQ(Post("maker.example\r\nX: 1", settings), kOTBadNameErr);
  EXPECT_EQ(Post("", settings), kOTBadNameErr);

  ASSERT_EQ(Post("maker.example", settings), noErr);
  EXPECT_EQ(proxy.requests().at(0),
            "POST http://maker.example/relay HTTP/1.0\r\nHost: maker.example\r\n"
            "Proxy-Authorization: Basic YQ0KWDogMTpi\r\nCookie: ;\r\n"
            "User-Agent: Mozilla/4.0 (compatible; Macintosh)\r\n"
            "Content-type: application/x-www-form-urlencoded\r\n"
            "Referer: http://maker.example/relay\r\nContent-Length: 3\r\n\r\na=1");

  settings.password = std::string(3000, '\n');
  ASSERT_EQ(Post("maker.example", settings), noErr);
  EXPECT_THAT(proxy.requests().at(1), Not(HasSubstr("\n\n")));
  EXPECT_THAT(proxy.requests().at(1), HasSubstr("Cgo=\r\nCookie"));
}

}  // namespace
