#include "shell/fronts/browser/loopback_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "raw_http.h"

namespace qd::shell {
namespace {

using std::chrono::milliseconds;

constexpr std::size_t kLargeAnswerBytes = 32 << 20;

// A server that accepts bodies up to 1 KB, takes any Authorization field for the secret, serves
// /ok with "ok", /big with a megabyte and /large with more than the kernel buffers of a connection
// hold; any other path is dropped without an answer.
class TestServer {
 public:
  explicit TestServer(LoopbackServer::Limits limits)
      : server_(
            limits,
            [](const HttpRequestHead& head) {
              return HttpAdmission{std::nullopt, 1024, head.header("Authorization") != nullptr};
            },
            [](HttpRequest request, HttpReply reply) {
              HttpResponse response;
              if (request.head.path() == "/ok") {
                response.body = "ok:" + request.body;
              } else if (request.head.path() == "/big") {
                response.body.assign(1 << 20, 'b');
              } else if (request.head.path() == "/large") {
                response.body.assign(kLargeAnswerBytes, 'l');
              } else {
                return;
              }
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

// Strangers who pipeline requests and read no answer hold no room that a page needs: at the cap
// a connection whose answer is not read makes room first, a stranger's before a page's, and
// before any connection that waits for a head, so the page's calls still get through and its
// idle keep-alive connection stays.
TEST(LoopbackServer, AtTheCapStrangersWhoDoNotReadMakeRoomFirst) {
  LoopbackServer::Limits limits;
  limits.max_connections = 6;
  limits.unread_answer_age = milliseconds(100);
  TestServer server(limits);
  ASSERT_TRUE(server.listening());
  constexpr const char* kPageCall = "GET /ok HTTP/1.1\r\nHost: a\r\nAuthorization: s\r\n\r\n";
  RawConnection page(server.port());
  ASSERT_TRUE(page.send(kPageCall));
  ASSERT_EQ(page.read_answer().body, "ok:");

  std::string pipeline;
  for (int i = 0; i < 50; ++i) pipeline += "GET /big HTTP/1.1\r\nHost: a\r\n\r\n";
  std::vector<std::unique_ptr<RawConnection>> strangers;
  for (int i = 0; i < 5; ++i) {  // with the page, every slot
    strangers.push_back(std::make_unique<RawConnection>(server.port()));
    ASSERT_TRUE(strangers.back()->send(pipeline));
  }
  std::this_thread::sleep_for(milliseconds(250));  // their answers are now unread
  for (int call = 0; call < 3; ++call) {
    EXPECT_EQ(raw_exchange(server.port(), kPageCall, milliseconds(3000)).body, "ok:") << call;
  }
  ASSERT_TRUE(page.send(kPageCall));
  EXPECT_EQ(page.read_answer(milliseconds(3000)).body, "ok:");
  // The oldest strangers were the ones closed.
  EXPECT_TRUE(strangers.front()->closed_within(milliseconds(3000)));
}

// A page's large answer that it reads slowly outlives a cap's worth of strangers' connections: at
// the cap the strangers make room for each other, never the page.
TEST(LoopbackServer, AtTheCapStrangersNeverCutOffAPagesAnswer) {
  LoopbackServer::Limits limits;
  limits.max_connections = 4;
  limits.unread_answer_age = milliseconds(100);
  TestServer server(limits);
  ASSERT_TRUE(server.listening());
  RawConnection page(server.port());
  ASSERT_TRUE(page.send("GET /large HTTP/1.1\r\nHost: a\r\nAuthorization: s\r\n\r\n"));
  std::this_thread::sleep_for(milliseconds(250));  // its answer is now one not taken for a while

  std::vector<std::unique_ptr<RawConnection>> strangers;
  for (std::size_t i = 0; i < limits.max_connections; ++i) {
    strangers.push_back(std::make_unique<RawConnection>(server.port()));
    ASSERT_TRUE(strangers.back()->send(kRequestOk));
    ASSERT_EQ(strangers.back()->read_answer().body, "ok:") << i;  // admitted, then idle
  }
  EXPECT_TRUE(strangers.front()->closed_within(milliseconds(5000)));

  const RawAnswer answer = page.read_answer(milliseconds(30'000));
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body.size(), kLargeAnswerBytes);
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
