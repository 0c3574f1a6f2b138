#pragma once
// A small HTTP/1.1 server on 127.0.0.1, run on asio by one thread of its own.
//
// Waiting costs a socket, never a thread: a client that sends its head a line at a time, keeps an
// idle connection, or never reads what it asked for holds a few kilobytes and nothing else, so a
// page's call is served while any number of such clients (up to the connection cap) are open.
// - A request head must arrive whole within the head deadline, counted from the moment the
//   connection is ready for it (accepted, or its previous answer written): slow and idle
//   connections end there.
// - Each head is screened before any byte of its body is read. A refused request, or one whose
//   body is longer than its screen allows (413), is answered and its connection closed with the
//   body unread.
// - A connection reads its next request only once its answer is written, so a client that sends
//   requests without reading the answers makes the server hold one answer, never a queue.
// - At the connection cap one connection is closed to make room for the new one: a stranger's (a
//   connection that never presented the secret) whatever it is doing, before any page's. Among
//   each, first one whose answer has not been taken for a while, then one waiting for a request
//   head or lingering, the longest waiting first; a page's connection that is busy otherwise is
//   never closed.
// - A stranger's socket (its first request did not present the secret) gets small kernel
//   buffers, so that the cap times them bounds the kernel memory that clients who send and never
//   read can pin; a connection that presents the secret keeps, or gets back, ample room.
// - An answer the client does not take within the write deadline ends its connection.
// The listening socket is bound exclusively: a port that another socket holds is an error, and no
// other program can bind it while the server runs.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/expected.h"
#include "shell/fronts/browser/http_message.h"

namespace qd::shell {

struct HttpRequest {
  HttpRequestHead head;
  std::string body;
};

// Bytes of an answer that others share, kept alive by their owner until they are written.
struct SharedBytes {
  std::shared_ptr<const void> owner;  // none for static text
  std::string_view bytes;
};

struct HttpResponse {
  int status = 200;
  std::string content_type;
  std::vector<HttpHeader> headers;
  // The body: `shared_head` (a text kept elsewhere, sent from there) followed by `body`.
  SharedBytes shared_head;
  std::string body;
  // Bytes that outlive the server (the embedded assets), sent in place of `body` when not empty.
  std::span<const std::uint8_t> static_body;
};

// The screen's verdict on a request head: a refusal to answer at once, or the longest body the
// request may carry.
struct HttpAdmission {
  std::optional<HttpResponse> refusal;
  std::size_t max_body_bytes = 0;
  bool authenticated = false;  // the request presented the secret
};

// What a streamed answer (chunked) sends, asked on the server's thread.
class HttpStreamSource {
 public:
  virtual ~HttpStreamSource() = default;
  // Called once as the stream starts, with a function that any thread may call when next() has
  // more to give.
  virtual void start(std::function<void()> more) = 0;
  // Appends the pieces of the next chunk (none: nothing for now); false once the stream has ended.
  virtual bool next(std::vector<SharedBytes>& pieces) = 0;
  // The connection has ended (the client left, the stream ended or the server stopped).
  virtual void finished() = 0;
};

class HttpExchange;

// The answer channel of one request: answered once, from any thread. Dropped without an answer,
// it answers 500, so that no client waits forever.
class HttpReply {
 public:
  explicit HttpReply(std::shared_ptr<HttpExchange> exchange);
  HttpReply(HttpReply&&) noexcept;
  HttpReply& operator=(HttpReply&&) noexcept;
  ~HttpReply();

  void send(HttpResponse response);
  // Sends the head of `head` (its body is ignored), then the source's chunks until it ends.
  void stream(HttpResponse head, std::shared_ptr<HttpStreamSource> source);

 private:
  std::shared_ptr<HttpExchange> exchange_;
};

class LoopbackServer {
 public:
  struct Limits {
    std::size_t max_connections = 256;
    std::size_t max_head_bytes = 64 * 1024;
    std::chrono::milliseconds head_deadline{10'000};
    std::chrono::milliseconds body_deadline{10'000};
    std::chrono::milliseconds write_deadline{30'000};
    // An answer still being written after this long is one its client does not read.
    std::chrono::milliseconds unread_answer_age{500};
    // Kernel send and receive buffer of a stranger's socket (the system may double it).
    int stranger_socket_buffer = 64 * 1024;
  };
  using Screen = std::function<HttpAdmission(const HttpRequestHead&)>;
  // Called on the server's thread; the reply may be answered later from any thread.
  using Serve = std::function<void(HttpRequest, HttpReply)>;

  LoopbackServer(Limits limits, Screen screen, Serve serve);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Binds 127.0.0.1:<port> (0: a free port chosen by the system) and listens.
  Status listen(std::uint16_t port);
  std::uint16_t port() const { return port_; }
  // Serves on the server's thread until stop().
  void start();
  // Closes the listening socket and every connection waiting for a request. A request still
  // waiting for its answer after `grace` is answered `late`; answers being written have until
  // `drain` (from the call) to reach their clients; then every connection ends. Returns once the
  // server's thread has ended.
  void stop(std::chrono::milliseconds grace, std::chrono::milliseconds drain, HttpResponse late);

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace qd::shell
