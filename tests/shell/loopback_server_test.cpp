#include "shell/fronts/browser/loopback_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "raw_http.h"

namespace qd::shell {
namespace {

using std::chrono::milliseconds;

// A server that accepts bodies up to 1 KB and serves /ok with "ok"; any other path is dropped
// without an answer.
class TestServer {
 public:
  explicit TestServer(LoopbackServer::Limits limits)
      : server_(
            limits, [](const HttpRequestHead&) { return HttpAdmission{std::nullopt, 1024}; },
            [](HttpRequest request, HttpReply reply) {
              if (request.head.path() != "/ok") return;
              HttpResponse response;
              response.body = "ok:" + request.body;
              reply.send(std::move(response));
            }) {
    listening_ = static_cast<bool>(server_.listen(0));
    server_.start();
  }
  ~TestServer() { server_.stop(milliseconds(0), milliseconds(100), HttpResponse{}); }

  bool listening() const { return listening_; }
  std::uint16_t port() const { return server_.port(); }

 private:
  LoopbackServer server_;
  bool listening_ = false;
};

constexpr const char* kRequestOk = "GET /ok HTTP/1.1\r\nHost: a\r\n\r\n";

TEST(LoopbackServer, AHeadThatDoesNotArriveInTimeEndsItsConnection) {
  LoopbackServer::Limits limits;
  limits.head_deadline = milliseconds(200);
  TestServer server(limits);
  ASSERT_TRUE(server.listening());
  RawConnection slow(server.port());
  ASSERT_TRUE(slow.send("GET /ok HTTP/1.1\r\n"));
  ASSERT_TRUE(slow.send("Host: a\r\n"));  // a line now and then is not enough
  EXPECT_TRUE(slow.closed_within(milliseconds(5000)));

  // An idle connection that has been answered ends the same way.
  RawConnection idle(server.port());
  ASSERT_TRUE(idle.send(kRequestOk));
  EXPECT_EQ(idle.read_answer().body, "ok:");
  EXPECT_TRUE(idle.closed_within(milliseconds(5000)));
}

// At the cap, the connection that has waited longest for a head makes room for a new one.
TEST(LoopbackServer, AtTheCapTheLongestWaitingConnectionMakesRoom) {
  LoopbackServer::Limits limits;
  limits.max_connections = 4;
  TestServer server(limits);
  ASSERT_TRUE(server.listening());
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 4; ++i) {
    idle.push_back(std::make_unique<RawConnection>(server.port()));
    ASSERT_TRUE(idle.back()->send("G"));  // accepted and waiting for the rest of its head
  }
  EXPECT_EQ(raw_exchange(server.port(), kRequestOk).body, "ok:");
  EXPECT_TRUE(idle.front()->closed_within(milliseconds(5000)));
  ASSERT_TRUE(idle.back()->send(std::string("ET /ok HTTP/1.1\r\nHost: a\r\n\r\n")));
  EXPECT_EQ(idle.back()->read_answer().body, "ok:");
}

TEST(LoopbackServer, AnswersKeepAliveAndContinueAndDroppedReplies) {
  TestServer server(LoopbackServer::Limits{});
  ASSERT_TRUE(server.listening());
  RawConnection connection(server.port());
  // Two requests in one write, the second with a body: answered in order on one connection.
  ASSERT_TRUE(connection.send(std::string(kRequestOk) +
                              "POST /ok HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\nabc"));
  EXPECT_EQ(connection.read_answer().body, "ok:");
  EXPECT_EQ(connection.read_answer().body, "ok:abc");

  // The body waits for "100 Continue", which comes once the head is accepted.
  ASSERT_TRUE(connection.send(
      "POST /ok HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\n"));
  EXPECT_EQ(connection.read_answer(milliseconds(200)).status, 0);
  ASSERT_TRUE(connection.send("xy"));
  EXPECT_EQ(connection.read_answer().body, "ok:xy");

  // A request dropped without an answer still gets one.
  ASSERT_TRUE(connection.send("GET /dropped HTTP/1.1\r\nHost: a\r\n\r\n"));
  EXPECT_EQ(connection.read_answer().status, 500);
}

}  // namespace
}  // namespace qd::shell
