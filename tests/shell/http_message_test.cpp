#include "shell/fronts/browser/http_message.h"

#include <gtest/gtest.h>

namespace qd::shell {
namespace {

TEST(HttpRequestHead, HeadsAreReadOrRefusedWithTheirStatus) {
  const struct {
    const char* head;
    int refused;  // 0: read
  } cases[] = {
      {"GET /index.html HTTP/1.1\r\nHost: a\r\n\r\n", 0},
      {"\r\nGET / HTTP/1.1\r\nHost: a\r\n\r\n", 0},  // a stray empty line first
      {"GET / HTTP/1.0\r\n\r\n", 0},                 // HTTP/1.0 needs no Host
      {"GET / HTTP/1.1\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\nHost: evil.example\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: a\r\nOrigin: x\r\norigin: y\r\n\r\n", 400},
      {"POST /ipc/x HTTP/1.1\r\nHost: a\r\nAuthorization: a\r\nAuthorization: b\r\n\r\n", 400},
      {"POST /ipc/x HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", 0},
      {"POST /ipc/x HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 400},
      {"POST /ipc/x HTTP/1.1\r\nHost: a\r\nContent-Length: -1\r\n\r\n", 400},
      {"POST /ipc/x HTTP/1.1\r\nHost: a\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
      {"POST /ipc/x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
      {"POST /ipc/x HTTP/1.1\r\nHost: a\r\nExpect: something\r\n\r\n", 417},
      {"GET / HTTP/1.1\r\nHost: a\r\nX-A: b\r\n c\r\n\r\n", 400},  // folded
      {"GET / HTTP/1.1\r\nHost : a\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: a\r\nX-A: b\x01\r\n\r\n", 400},
      {"GET / HTTP/2.0\r\nHost: a\r\n\r\n", 505},
      {"GET http://a/ HTTP/1.1\r\nHost: a\r\n\r\n", 400},
      {"GET  / HTTP/1.1\r\nHost: a\r\n\r\n", 400},
      {"GET /\r\nHost: a\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    auto head = parse_request_head(c.head);
    if (c.refused == 0) {
      EXPECT_TRUE(head) << c.head << head.error().text;
    } else {
      ASSERT_FALSE(head) << c.head;
      EXPECT_EQ(head.error().status, c.refused) << c.head;
    }
  }

  std::string many = "GET / HTTP/1.1\r\nHost: a\r\n";
  for (std::size_t i = 0; i < kMaxHeaderFields; ++i) many += "X-A: b\r\n";
  auto crowded = parse_request_head(many + "\r\n");
  ASSERT_FALSE(crowded);
  EXPECT_EQ(crowded.error().status, 431);
}

TEST(HttpRequestHead, FieldsTargetAndConnectionAreRead) {
  auto head = parse_request_head(
      "POST /ipc/load%5Fconfig?x=1 HTTP/1.1\r\nhost:  127.0.0.1:9  \r\nContent-Length: 12\r\n"
      "Connection: Keep-Alive, Close\r\nExpect: 100-Continue\r\n\r\n");
  ASSERT_TRUE(head) << head.error().text;
  EXPECT_EQ(head->method, "POST");
  EXPECT_EQ(head->path(), "/ipc/load%5Fconfig");
  EXPECT_EQ(head->query(), "x=1");
  ASSERT_NE(head->header("HOST"), nullptr);
  EXPECT_EQ(*head->header("HOST"), "127.0.0.1:9");
  EXPECT_EQ(head->header("Origin"), nullptr);
  EXPECT_EQ(head->content_length, 12u);
  EXPECT_FALSE(head->keep_alive);
  EXPECT_TRUE(head->expects_continue);

  auto old = parse_request_head("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
  ASSERT_TRUE(old);
  EXPECT_TRUE(old->keep_alive);
  EXPECT_FALSE(parse_request_head("GET / HTTP/1.0\r\n\r\n")->keep_alive);
}

TEST(HttpText, QueryParametersAndPercentEscapes) {
  EXPECT_EQ(query_parameter("token=a%2Bb&window=main", "token"), "a+b");
  EXPECT_EQ(query_parameter("token=a+b", "token"), "a b");
  EXPECT_EQ(query_parameter("tokens=x&token", "token"), "");
  EXPECT_EQ(query_parameter("window=main", "token"), std::nullopt);
  EXPECT_EQ(query_parameter("token=%zz", "token"), std::nullopt);
  EXPECT_EQ(percent_decode("load%5fconfig"), "load_config");
  EXPECT_EQ(percent_decode("a%2"), std::nullopt);
}

TEST(HttpText, AcceptEncodingWeighsEachCoding) {
  const struct {
    const char* accepted;
    bool brotli;
  } cases[] = {
      {"gzip, deflate, br, zstd", true}, {"gzip, deflate", false}, {"BR;q=0.5", true},
      {"br;q=0", false},                 {"br; q=0.000", false},   {"*", true},
      {"*, br;q=0", false},              {"brotli", false},        {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(accepts_encoding(c.accepted, "br"), c.brotli) << c.accepted;
}

}  // namespace
}  // namespace qd::shell
